/*
 * Tests for a printable character, 20h to 7Eh: the isgraph classes plus the blank.
 */
#include <ctype.h>

#undef isprint
int isprint(int c)
{
    return __isctype(c, _C_UPPER | _C_LOWER | _C_DIGIT | _C_PUNCT | _C_BLANK) != 0;
}
