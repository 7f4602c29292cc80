/*
 * Writes the string and then a new line to stdout; failure of either part gives EOF, success 0.
 */
#include <string.h>
#include "streams.h"

int puts(const char *s)
{
    size_t n = strlen(s);
    if (__stream_write(s, n, stdout) != n)
        return EOF;
    return fputc('\n', stdout) == EOF ? EOF : 0;
}
