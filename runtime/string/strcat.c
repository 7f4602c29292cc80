/*
 * Copies s over d's terminator; d needs room for both strings.
 */
#include <string.h>
#include "farform.h"

char Q *NAME(strcat)(char Q *d, const char Q *s)
{
    char Q *p = d;
    while (*p)
        p++;
    while ((*p++ = *s++) != 0)
        ;
    return d;
}
