/* Quotient and remainder of longs, the quotient truncated toward zero. */
#include <stdlib.h>

ldiv_t ldiv(long numerator, long denominator)
{
    ldiv_t r;
    r.quot = numerator / denominator;
    r.rem = numerator - r.quot * denominator;
    return r;
}
