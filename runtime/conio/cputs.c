/*
 * Writes a string byte by byte; returns the last putch result, or 0 for an empty string.
 */
#include <conio.h>

int cputs(const char *s)
{
    int c = 0;
    while (*s)
        c = putch(*s++);
    return c;
}
