/* Quotient and remainder of intmax_t values, the quotient truncated toward
   zero. */
#include <inttypes.h>

imaxdiv_t imaxdiv(intmax_t numerator, intmax_t denominator)
{
    imaxdiv_t r;
    r.quot = numerator / denominator;
    r.rem = numerator - r.quot * denominator;
    return r;
}
