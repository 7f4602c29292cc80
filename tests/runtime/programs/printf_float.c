/* printf and sscanf of generated doubles: the conversions e, f, g with
   flags, widths and precisions, and each value read back exactly. The
   same output as the host's. */
#include <stdio.h>
#include <string.h>
#include "pinned.h"

static const char *const formats[] = {"%e", "%.3e", "%+.0e", "%#.0E", "%14.6e", "%-14.2e|", "%g", "%.1g", "%#g",
                                      "%G", "%.17g", "%+12.5g", "%010.3g", "% g"};
static const char *const fixed[] = {"%f", "%.0f", "%#.0f", "%.2f", "%+.10f", "%12.1f", "%-12.3f|", "%012.4f", "% .1f"};

/* A double from generated bits, with the exponent inside [-range, range]
   around 1. */
static double make(int range)
{
    unsigned char bytes[8];
    double d;
    unsigned long hi = next32(), lo = next32();
    int exponent = 1023 + (int)next_below((unsigned)(2 * range + 1)) - range;
    bytes[0] = (unsigned char)lo;
    bytes[1] = (unsigned char)(lo >> 8);
    bytes[2] = (unsigned char)(lo >> 16);
    bytes[3] = (unsigned char)(lo >> 24);
    bytes[4] = (unsigned char)hi;
    bytes[5] = (unsigned char)(hi >> 8);
    bytes[6] = (unsigned char)((hi >> 16) & 0x0F) | (unsigned char)((exponent & 0x0F) << 4);
    bytes[7] = (unsigned char)((exponent >> 4) & 0x7F) | (unsigned char)(hi & 0x80000000UL ? 0x80 : 0);
    memcpy(&d, bytes, 8);
    return d;
}

int main(void)
{
    static const double special[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 1e-300, 123456789.0, 9.999999, 0.000123456};
    char text[64];
    unsigned i, k;
    for (i = 0; i < 150; i++) {
        double d = i < sizeof special / sizeof special[0] ? special[i] : make(i % 3 == 0 ? 1000 : 90);
        double back = 0;
        int n;
        for (k = 0; k < sizeof formats / sizeof formats[0]; k++) {
            n = printf(formats[k], d);
            printf(" %d\n", n);
        }
        if (d < 1e30 && d > -1e30)
            for (k = 0; k < sizeof fixed / sizeof fixed[0]; k++) {
                n = printf(fixed[k], d);
                printf(" %d\n", n);
            }
        sprintf(text, "%.17g", d);
        n = sscanf(text, "%lf", &back);
        printf("back %d %d\n", n, memcmp(&back, &d, 8) == 0);
    }
    return 0;
}
