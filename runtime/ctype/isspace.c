/*
 * Tests for white space: the blank and the controls 09h to 0Dh.
 */
#include <ctype.h>

#undef isspace
int isspace(int c)
{
    return __isctype(c, _C_SPACE) != 0;
}
