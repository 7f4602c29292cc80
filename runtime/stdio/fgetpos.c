/*
 * Saves ftell's offset for a later fsetpos; on failure *position is left untouched.
 */
#include <stdio.h>

int fgetpos(FILE *f, fpos_t *position)
{
    long pos = ftell(f);
    if (pos == -1L)
        return -1;
    *position = pos;
    return 0;
}
