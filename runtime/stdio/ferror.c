/*
 * Reports the error bit as 0 or 1; successful transfers do not clear it.
 */
#include <stdio.h>

#undef ferror
int ferror(FILE *f)
{
    return (f->_flags & _F_ERR) != 0;
}
