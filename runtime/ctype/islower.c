/*
 * Tests for a lower-case letter, a to z, giving 0 or 1.
 */
#include <ctype.h>

#undef islower
int islower(int c)
{
    return __isctype(c, _C_LOWER) != 0;
}
