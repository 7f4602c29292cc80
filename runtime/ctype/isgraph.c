/*
 * Tests for a visible character, 21h to 7Eh; the blank does not count.
 */
#include <ctype.h>

#undef isgraph
int isgraph(int c)
{
    return __isctype(c, _C_UPPER | _C_LOWER | _C_DIGIT | _C_PUNCT) != 0;
}
