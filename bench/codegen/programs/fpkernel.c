/* A floating-point kernel: a dot product, a polynomial by Horner's rule and
   a few square-root-free Newton steps, in double. */
#include <stdio.h>

#define N 200
#ifndef PASSES
#define PASSES 10
#endif

static double x[N], y[N];

int main(void)
{
    int i, pass;
    double dot = 0.0, poly = 0.0, r = 0.5;
    for (i = 0; i < N; i++) {
        x[i] = i * 0.5;
        y[i] = 1.0 / (i + 1);
    }
    for (pass = 0; pass < PASSES; pass++) {
        dot = 0.0;
        for (i = 0; i < N; i++)
            dot += x[i] * y[i];
        poly = 0.0;
        for (i = 0; i < N; i++)
            poly = poly * 0.999 + x[i];
        for (i = 0; i < 20; i++)
            r = r * (2.0 - 3.0 * r);
    }
    printf("%ld %ld %ld\n", (long)(dot * 1000.0), (long)poly, (long)(r * 1e6));
    return 0;
}
