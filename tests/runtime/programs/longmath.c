/* The 32-bit multiplication, division and remainder helpers, signed and
   unsigned, over operands drawn from the classes their paths tell apart:
   factors with both, one or neither high word zero; divisors below 10000h
   with a quotient inside and outside 16 bits, divisors of 10000h and
   more, at and past 80000000h, and negative ones. Each class prints a
   checksum line: the host's output must be the same. */
#include <stdio.h>
#include "pinned.h"

#define CASES 150

/* An operand of the class: 0 small, 1 16 bits, 2 17 to 31 bits, 3 32 bits,
   4 negative and small, 5 any. */
static unsigned long operand(int kind)
{
    unsigned long r = next32();
    switch (kind) {
    case 0:
        return r % 200;
    case 1:
        return r & 0xFFFFUL;
    case 2:
        return (r & 0x7FFFFFFFUL) | 0x10000UL;
    case 3:
        return r | 0x80000000UL;
    case 4:
        return 0xFFFFFFFFUL - r % 300;
    default:
        return r;
    }
}

static unsigned long mix(unsigned long sum, unsigned long v)
{
    return ((sum * 33) ^ v) & 0xFFFFFFFFUL;
}

static long as_signed(unsigned long v)
{
    return v & 0x80000000UL ? -(long)(0xFFFFFFFFUL - v) - 1 : (long)v;
}

int main(void)
{
    int a, b, k;
    for (a = 0; a < 6; a++) {
        for (b = 0; b < 6; b++) {
            unsigned long product = 0, quotient = 0, remainder = 0, squotient = 0, sremainder = 0;
            for (k = 0; k < CASES; k++) {
                unsigned long x = operand(a), y = operand(b);
                long sx = as_signed(x), sy = as_signed(y);
                product = mix(product, (x * y) & 0xFFFFFFFFUL);
                product = mix(product, (unsigned long)(sx * sy) & 0xFFFFFFFFUL);
                if (y == 0)
                    continue;
                quotient = mix(quotient, x / y);
                remainder = mix(remainder, x % y);
                if (sy == -1 && sx == -2147483647L - 1)
                    continue;
                squotient = mix(squotient, (unsigned long)(sx / sy) & 0xFFFFFFFFUL);
                sremainder = mix(sremainder, (unsigned long)(sx % sy) & 0xFFFFFFFFUL);
            }
            printf("%d %d: mul %lx div %lx mod %lx idiv %lx imod %lx\n", a, b, product, quotient, remainder, squotient,
                   sremainder);
        }
    }
    return 0;
}
