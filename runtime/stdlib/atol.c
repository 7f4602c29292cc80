/*
 * Parses decimal through strtol; the null end pointer means the caller cannot learn where parsing
 * stopped.
 */
#include <stdlib.h>

long atol(const char *s)
{
    return strtol(s, 0, 10);
}
