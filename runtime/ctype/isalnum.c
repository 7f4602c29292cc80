/*
 * Tests for a letter or digit; the comparison makes the result 0 or 1.
 */
#include <ctype.h>

#undef isalnum
int isalnum(int c)
{
    return __isctype(c, _C_UPPER | _C_LOWER | _C_DIGIT) != 0;
}
