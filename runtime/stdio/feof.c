/*
 * Reports the end-of-file bit, which is set by a read that meets the end, not by taking the last
 * byte.
 */
#include <stdio.h>

#undef feof
int feof(FILE *f)
{
    return (f->_flags & _F_EOF) != 0;
}
