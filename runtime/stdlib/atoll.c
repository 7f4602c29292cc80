/*
 * Parses decimal through strtoll, the long long counterpart of atol.
 */
#include <stdlib.h>

long long atoll(const char *s)
{
    return strtoll(s, 0, 10);
}
