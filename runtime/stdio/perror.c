/*
 * Writes the text for errno to stderr; a NULL or empty s leaves out the prefix and its colon.
 */
#include <errno.h>
#include <string.h>
#include "streams.h"

void perror(const char *s)
{
    if (s && *s) {
        fputs(s, stderr);
        fputs(": ", stderr);
    }
    fputs(strerror(errno), stderr);
    fputc('\n', stderr);
}
