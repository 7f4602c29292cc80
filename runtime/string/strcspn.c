/*
 * Counts leading characters not in reject; *p is tested first because strchr would also find the
 * terminator.
 */
#include <string.h>

size_t strcspn(const char *s, const char *reject)
{
    const char *p = s;
    while (*p && !strchr(reject, *p))
        p++;
    return (size_t)(p - s);
}
