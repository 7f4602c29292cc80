/*
 * Counts leading characters found in accept; *p is tested first because strchr would match the
 * terminator.
 */
#include <string.h>

size_t strspn(const char *s, const char *accept)
{
    const char *p = s;
    while (*p && strchr(accept, *p))
        p++;
    return (size_t)(p - s);
}
