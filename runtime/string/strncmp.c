/*
 * Compares up to n characters; the first difference counts as unsigned bytes, so 0x80 sorts above
 * 0x7F.
 */
#include <string.h>
#include "farform.h"

int NAME(strncmp)(const char Q *a, const char Q *b, size_t n)
{
    for (; n > 0; n--, a++, b++) {
        if (*a != *b)
            return (unsigned char)*a - (unsigned char)*b;
        if (!*a)
            break;
    }
    return 0;
}
