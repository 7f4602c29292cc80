/*
 * Tests for a control character, 00h to 1Fh or 7Fh, giving 0 or 1.
 */
#include <ctype.h>

#undef iscntrl
int iscntrl(int c)
{
    return __isctype(c, _C_CNTRL) != 0;
}
