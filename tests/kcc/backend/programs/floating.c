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

/* A value converted to a wide integer type and then cut to a narrow one
   is converted to the wide type first. */
double D65534 = 65534.0, D40000 = 40000.0;
float F65535 = 65535.0f;
unsigned U65534 = 65534u;
char cut(float x) { return (unsigned short)x; }
void wide_then_narrow(void)
{
    char c1 = 100, c2 = 100, c3 = 100;
    short i1 = 100;
    unsigned char uc2 = (unsigned char)(unsigned)D40000;
    c1 ^= (long)D65534;
    c2 ^= (long)(float)U65534;
    c3 += (long)D65534;
    i1 ^= (long)D65534;
    printf("%d %d %d %d %u %d\n", c1, c2, c3, i1, uc2, cut(F65535));
}

/* Integer results that go straight into floating conversions, and the way
   back, with enough locals for the register variables to be wanted. */
double mix(int a, int b, long l)
{
    int k = a * b, m = a - b;
    double d = a + b;
    d += l * 3;
    d += k;
    return d + m;
}

unsigned uout;
int iout;
char cout;
int narrow(int a, unsigned b, char e)
{
    double d;
    float f;
    d = a;
    d = d + b;
    f = e;
    iout = d;
    uout = f;
    cout = d;
    return (int)(d * 2) + (unsigned)(f / 3) + (char)d;
}

/* Every relation with a NaN is false but !=, also when negated or used as
   a value. */
int relations(double a, double b)
{
    int r = 0;
    if (a < b) r |= 1;
    if (a <= b) r |= 2;
    if (a > b) r |= 4;
    if (a >= b) r |= 8;
    if (a == b) r |= 16;
    if (a != b) r |= 32;
    if (!(a < b)) r |= 64;
    if (!(a == b)) r |= 128;
    r += (a > b) * 1000 + (a != b) * 2000 + !(a >= b) * 4000;
    return r;
}

int back(double d, int k)
{
    int i = d, j = k * 2;
    i += k;
    j -= i;
    return i + (int)(d / 2) + j;
}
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

    printf("%ld %d %d\n", (long)mix(7, -3, 100000L), back(123.75, 4), back(-9.5, 1));
    {
        static unsigned short bits[4] = {0, 0, 0, 0x7FF8};
        double nan = *(double *)bits;
        printf("%d %d %d %d %d\n", relations(nan, 1.0), relations(1.0, nan), relations(nan, nan), relations(1.0, 2.0),
               relations(2.0, 2.0));
        printf("%d %d\n", nan ? 1 : 0, !nan);
    }
    i = narrow(-20, 100u, (char)7);
    printf("%d %d %u %d\n", i, iout, uout, cout);

    /* A converted double as a switch's selector. */
    d = 3.0;
    switch ((int)d) {
    case 3: i = 3; break;
    default: i = -1; break;
    }
    switch ((long)d) {
    case 3L: l = 3; break;
    default: l = -1; break;
    }
    printf("%d %ld\n", i, l);
    wide_then_narrow();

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
