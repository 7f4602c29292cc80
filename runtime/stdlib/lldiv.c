/* Quotient and remainder of long longs, the quotient truncated toward
   zero. */
#include <stdlib.h>

lldiv_t lldiv(long long numerator, long long denominator)
{
    lldiv_t r;
    r.quot = numerator / denominator;
    r.rem = numerator - r.quot * denominator;
    return r;
}
