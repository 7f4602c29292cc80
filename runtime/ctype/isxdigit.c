/*
 * Tests for a hexadecimal digit: 0-9, A-F or a-f.
 */
#include <ctype.h>

#undef isxdigit
int isxdigit(int c)
{
    return __isctype(c, _C_XDIGIT) != 0;
}
