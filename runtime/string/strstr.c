/*
 * Tries sub at successive positions of s; an empty sub matches at the start.
 */
#include <string.h>
#include "farform.h"

char Q *NAME(strstr)(const char Q *s, const char Q *sub)
{
    if (!*sub)
        return (char Q *)s;
    for (; *s; s++) {
        const char Q *a = s;
        const char Q *b = sub;
        while (*a && *a == *b) {
            a++;
            b++;
        }
        /* Reaching sub's terminator means that all of it matched. */
        if (!*b)
            return (char Q *)s;
    }
    return 0;
}
