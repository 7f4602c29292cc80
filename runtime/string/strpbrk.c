/*
 * Returns the first character of s that is in accept, or null.
 */
#include <string.h>

char *strpbrk(const char *s, const char *accept)
{
    for (; *s; s++)
        if (strchr(accept, *s))
            return (char *)s;
    return 0;
}
