/*
 * Seeks to the start, ignoring failure, and also clears the error bit, which fseek leaves set.
 */
#include <stdio.h>

void rewind(FILE *f)
{
    fseek(f, 0L, SEEK_SET);
    f->_flags &= ~_F_ERR;
}
