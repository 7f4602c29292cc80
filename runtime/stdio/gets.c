/*
 * Reads a line from stdin and drops its new line; end of file gives NULL only when nothing was
 * stored.
 */
#include "streams.h"

char *gets(char *s)
{
    char *p = s;
    int c;
    while ((c = fgetc(stdin)) != EOF && c != '\n')
        *p++ = (char)c;
    *p = '\0';
    if ((c == EOF && p == s) || ferror(stdin))
        return NULL;
    return s;
}
