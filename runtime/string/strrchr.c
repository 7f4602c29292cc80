/*
 * Remembers the latest match up to and including the terminator, so c = 0 finds the end.
 */
#include <string.h>
#include "farform.h"

char Q *NAME(strrchr)(const char Q *s, int c)
{
    const char Q *found = 0;
    do {
        if (*s == (char)c)
            found = s;
    } while (*s++);
    return (char Q *)found;
}
