/* Floating point: arithmetic in float and double, comparisons, and the
   conversions to and from every integer type (truncation toward zero,
   unsigned int and unsigned long beyond the signed range, char). Values are
   printed through integer conversions so that every library prints them the
   same way. The output does not depend on the width of int or long. */
#include <stdio.h>

double d3 = 3.0, dhalf = 0.5, dneg = -2.75, dbig = 3e9, dmax = 4294967295.0;
float f3 = 3.0f, ftenth = 0.1f;
unsigned long umax = 4294967295UL, u3e9 = 3000000000UL;
long lneg = -100000L;
unsigned int u40000 = 40000u;
int im = -7;
char cm = -100;
unsigned char uc = 250;

long scaled(double x) { return (long)(x * 1000.0); }

int flags(double a, double b)
{
    return (a < b) + (a <= b) * 2 + (a > b) * 4 + (a >= b) * 8 + (a == b) * 16 + (a != b) * 32;
}

double half(double x) { return x / 2; }
float twice(float x) { return x * 2; }

int main(void)
{
    double d, e;
    float f;
    unsigned long ul;
    unsigned u;
    long l;
    int i;

    d = d3 * dhalf + dneg;
    e = d3 / 7.0;
    printf("%ld %ld %ld %ld\n", scaled(d), scaled(e), scaled(-e), scaled(d3 - dhalf * 4));
    f = f3 * ftenth;
    printf("%ld %ld\n", scaled(f), scaled(twice(f) + half(d3)));
    printf("%d %d %d %d\n", flags(d3, dhalf), flags(dhalf, d3), flags(d3, d3), flags(dneg, -dneg));
    printf("%d %d\n", f3 > 2.5f, ftenth < 0.1);

    /* Truncation toward zero. */
    printf("%d %d %ld %ld\n", (int)dneg, (int)-dneg, (long)(dneg * 1000.5), (long)(-dneg * 1000.5));

    /* unsigned long both ways. */
    ul = (unsigned long)dbig;
    printf("%lu %lu\n", ul, (unsigned long)dmax);
    d = (double)umax;
    e = u3e9;
    printf("%d %d %ld\n", d > 4294967294.0, e == 3e9, (long)(d - 4294967000.0));
    ul = (unsigned long)(d / 2);
    printf("%lu\n", ul);

    /* unsigned int both ways, int, long, char. */
    u = (unsigned)(40000.9);
    d = u40000;
    printf("%u %ld\n", u, (long)d);
    d = im;
    e = lneg;
    printf("%ld %ld\n", scaled(d), (long)e);
    d = cm;
    e = uc;
    printf("%d %d\n", (int)d, (int)e);
    i = (char)(d / 2);
    l = (long)(e * e);
    printf("%d %ld\n", i, l);
    f = (float)lneg / 3;
    printf("%ld\n", (long)f);

    /* Accumulation: a loop of additions keeps double precision. */
    d = 0;
    for (i = 0; i < 1000; i++)
        d += 0.001;
    printf("%ld %d\n", (long)(d * 1e9), d == 1.0);
    e = 1.0;
    for (i = 0; i < 60; i++)
        e /= 2;
    printf("%d %d\n", e > 0, 1.0 + e == 1.0);
    return 0;
}
