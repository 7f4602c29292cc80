/*
 * Copies up to n characters and fills the rest with zeros; without a rest, d stays unterminated.
 */
#include <string.h>
#include "farform.h"

char Q *NAME(strncpy)(char Q *d, const char Q *s, size_t n)
{
    char Q *p = d;
    for (; n > 0 && *s; n--)
        *p++ = *s++;
    for (; n > 0; n--)
        *p++ = '\0';
    return d;
}
