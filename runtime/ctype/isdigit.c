/*
 * Tests for a decimal digit, 0 to 9, giving 0 or 1.
 */
#include <ctype.h>

#undef isdigit
int isdigit(int c)
{
    return __isctype(c, _C_DIGIT) != 0;
}
