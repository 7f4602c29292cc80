/*
 * The function form of getc; the #undef lets it be defined even where the header has a macro.
 */
#include <stdio.h>

#undef getc
int getc(FILE *f)
{
    return fgetc(f);
}
