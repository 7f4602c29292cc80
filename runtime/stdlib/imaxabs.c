/*
 * Negates negative values; INTMAX_MIN is outside the domain because its negation overflows.
 */
#include <inttypes.h>

intmax_t imaxabs(intmax_t x)
{
    return x < 0 ? -x : x;
}
