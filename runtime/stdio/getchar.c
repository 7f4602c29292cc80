/*
 * Takes the next byte of stdin through fgetc, text mode rules included.
 */
#include <stdio.h>

int getchar(void)
{
    return fgetc(stdin);
}
