/*
 * Returns the stream's operating system handle; the FILE still owns it and closes it.
 */
#include <stdio.h>

#undef fileno
int fileno(FILE *f)
{
    return f->_handle;
}
