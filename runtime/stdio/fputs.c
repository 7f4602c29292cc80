/*
 * Writes the string without its terminator and adds no new line; a short count becomes EOF.
 */
#include <string.h>
#include "streams.h"

int fputs(const char *s, FILE *f)
{
    size_t n = strlen(s);
    return __stream_write(s, n, f) == n ? 0 : EOF;
}
