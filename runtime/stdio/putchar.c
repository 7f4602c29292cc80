/*
 * Sends one byte to stdout through fputc and returns its result.
 */
#include <stdio.h>

int putchar(int c)
{
    return fputc(c, stdout);
}
