/* Quotient and remainder, the quotient truncated toward zero. */
#include <stdlib.h>

div_t div(int numerator, int denominator)
{
    div_t r;
    r.quot = numerator / denominator;
    r.rem = numerator % denominator;
    return r;
}
