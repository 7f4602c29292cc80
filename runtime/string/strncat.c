/*
 * Appends up to n characters plus a terminator, so d may need n + 1 bytes beyond its text.
 */
#include <string.h>

char *strncat(char *d, const char *s, size_t n)
{
    char *p = d;
    while (*p)
        p++;
    for (; n > 0 && *s; n--)
        *p++ = *s++;
    *p = '\0';
    return d;
}
