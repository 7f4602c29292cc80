/*
 * Tests for a letter of either case, returning 0 or 1, not the class bit.
 */
#include <ctype.h>

#undef isalpha
int isalpha(int c)
{
    return __isctype(c, _C_UPPER | _C_LOWER) != 0;
}
