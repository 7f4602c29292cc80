/*
 * Negates negative values; LLONG_MIN is outside the domain because its negation overflows.
 */
#include <stdlib.h>

long long llabs(long long x)
{
    return x < 0 ? -x : x;
}
