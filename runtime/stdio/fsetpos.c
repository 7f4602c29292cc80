/*
 * Returns to an offset saved by fgetpos, with fseek's handling of pending output and read-ahead.
 */
#include <stdio.h>

int fsetpos(FILE *f, const fpos_t *position)
{
    return fseek(f, *position, SEEK_SET);
}
