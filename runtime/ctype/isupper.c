/*
 * Tests for an upper-case letter, A to Z, giving 0 or 1.
 */
#include <ctype.h>

#undef isupper
int isupper(int c)
{
    return __isctype(c, _C_UPPER) != 0;
}
