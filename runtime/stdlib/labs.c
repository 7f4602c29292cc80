/*
 * Negates negative values; LONG_MIN is outside the domain because its negation overflows.
 */
#include <stdlib.h>

long labs(long x)
{
    return x < 0 ? -x : x;
}
