/* Put into the library util.klb by the Makefile or CMake. */
#include "project.h"

unsigned checksum(const char *s)
{
    unsigned h = 0;
    while (*s)
        h = h * 31 + (unsigned char)*s++;
    return h;
}

long scale(long v, int k)
{
    return v * k;
}
