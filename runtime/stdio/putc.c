/*
 * The function form of putc, with fputc's buffering and result.
 */
#include <stdio.h>

#undef putc
int putc(int c, FILE *f)
{
    return fputc(c, f);
}
