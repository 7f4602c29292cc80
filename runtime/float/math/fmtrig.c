/* sin, cos and tan.

   x = n pi/2 + r with |r| <= pi/4, r a double-double: with pi/2 in three
   parts of which n times the first two are exact, for |x| below 2^19 pi/2;
   beyond that from the bits of 2/pi, by integer arithmetic (x's 53-bit
   significand times the 192 bits of 2/pi that matter at its exponent).
   Then sin or cos of r by their Taylor series, also as double-doubles. */
#include "fmath.h"

/* |x| below which three parts of pi/2 reduce exactly enough. */
#define CODY_WAITE_LIMIT 823549.0
/* Bits of 2/pi used for a large argument. */
#define PART_BYTES 24

/* The bit of 2/pi at weight 2^-i (i >= 1), 0 beyond the table. */
static unsigned two_over_pi_bit(int i)
{
    if (i < 1 || i > 8 * 160)
        return 0;
    i--;
    return (__fm_two_over_pi[i >> 3] >> (7 - (i & 7))) & 1;
}

/* The bit of a little-endian byte number at position i. */
static unsigned bit_of(const unsigned char *b, int bytes, int i)
{
    if (i < 0 || i >= 8 * bytes)
        return 0;
    return (b[i >> 3] >> (i & 7)) & 1;
}

/* 53 bits of a little-endian byte number from bit `top` down, as a double
   times 2^(top - 52); bits below are dropped. */
static double bits_at(const unsigned char *b, int bytes, int top)
{
    double v = 0.0;
    int i;
    for (i = 0; i < 53; i++)
        v = v + v + (double)bit_of(b, bytes, top - i);
    return v;
}

/* Payne and Hanek: x * 2/pi mod 4 from the significand m (value m * 2^e)
   and the bits of 2/pi at weights 2^(e-start) and below, the higher ones
   only adding multiples of 4. */
static int reduce_large(FmDD *r, double x)
{
    unsigned char m[7], part[PART_BYTES], q[7 + PART_BYTES];
    int e = FM_BIASED(x) - 1075, start = e - 1 > 1 ? e - 1 : 1;
    int point, top, i, j, n, upper;
    double hi, lo, scale;
    FmDD f, pio2;
    for (i = 0; i < 3; i++) {
        m[2 * i] = (unsigned char)FM_WORD(x, i);
        m[2 * i + 1] = (unsigned char)(FM_WORD(x, i) >> 8);
    }
    m[6] = (unsigned char)((FM_HIGH(x) & 0x000F) | 0x0010);
    /* part = the bits of 2/pi from weight 2^-start down, as an integer. */
    for (i = 0; i < PART_BYTES; i++) {
        unsigned v = 0;
        for (j = 7; j >= 0; j--)
            v = (v << 1) | two_over_pi_bit(start + 8 * PART_BYTES - 1 - (8 * i + j));
        part[i] = (unsigned char)v;
    }
    /* q = m * part: x * 2/pi = q * 2^-point (mod 4). */
    for (i = 0; i < 7 + PART_BYTES; i++)
        q[i] = 0;
    for (i = 0; i < 7; i++) {
        unsigned carry = 0;
        for (j = 0; j < PART_BYTES; j++) {
            unsigned t = m[i] * part[j] + q[i + j] + carry;
            q[i + j] = (unsigned char)t;
            carry = t >> 8;
        }
        for (j = i + PART_BYTES; carry && j < 7 + PART_BYTES; j++) {
            unsigned t = q[j] + carry;
            q[j] = (unsigned char)t;
            carry = t >> 8;
        }
    }
    point = start + 8 * PART_BYTES - 1 - e;
    n = (int)(bit_of(q, 7 + PART_BYTES, point) | bit_of(q, 7 + PART_BYTES, point + 1) << 1);
    /* The fraction, from the first bit that differs from the rounding
       half: when it is 1/2 or more, n + 1 and the fraction minus 1. */
    upper = (int)bit_of(q, 7 + PART_BYTES, point - 1);
    if (upper) {
        n = (n + 1) & 3;
        for (i = 0; i < 7 + PART_BYTES; i++)
            q[i] = (unsigned char)~q[i];
    }
    for (top = point - 1; top > point - 170 && !bit_of(q, 7 + PART_BYTES, top); top--)
        ;
    scale = __fm_scale(1.0, top - point - 52);
    hi = bits_at(q, 7 + PART_BYTES, top) * scale;
    lo = bits_at(q, 7 + PART_BYTES, top - 53) * __fm_scale(scale, -53);
    __fm_fast_two_sum(&f, hi, lo);
    if (upper) {
        f.hi = 0.0 - f.hi;
        f.lo = 0.0 - f.lo;
    }
    pio2.hi = FM_PIO2_HI;
    pio2.lo = FM_PIO2_LO;
    __fm_dd_mul(r, &f, &pio2);
    return n;
}

int __fm_reduce(FmDD *r, double x)
{
    double a = fabs(x), n, p1, s;
    FmDD d;
    int quadrant;
    if (a <= FM_PIO4_HI) {
        r->hi = x;
        r->lo = 0.0;
        return 0;
    }
    if (a < CODY_WAITE_LIMIT) {
        long count = (long)(a * FM_TWO_OVER_PI + 0.5);
        n = (double)count;
        p1 = a - n * FM_PIO2_1;
        __fm_two_sum(&d, p1, 0.0 - n * FM_PIO2_2);
        s = d.lo - n * FM_PIO2_3;
        __fm_fast_two_sum(r, d.hi, s);
        quadrant = (int)(count & 3);
    } else {
        quadrant = reduce_large(r, a);
    }
    if (FM_HIGH(x) & FM_SIGN) {
        r->hi = 0.0 - r->hi;
        r->lo = 0.0 - r->lo;
        quadrant = (4 - quadrant) & 3;
    }
    return quadrant;
}

void __fm_sin_dd(FmDD *s, const FmDD *r)
{
    double z = r->hi * r->hi;
    double tail = r->hi * z * __fm_horner(z, __fm_sin_series, 9);
    __fm_fast_two_sum(s, r->hi, tail + r->lo * (1.0 - 0.5 * z));
}

void __fm_cos_dd(FmDD *c, const FmDD *r)
{
    FmDD z;
    double half, w, lo;
    __fm_two_prod(&z, r->hi, r->hi);
    half = 0.5 * z.hi;
    w = 1.0 - half;
    lo = ((1.0 - w) - half) - 0.5 * z.lo + z.hi * z.hi * __fm_horner(z.hi, __fm_cos_series, 9) -
         r->hi * r->lo;
    __fm_fast_two_sum(c, w, lo);
}

/* sin or cos of x, finite: quadrant n of the reduced argument. */
static double sine(double x, int cosine)
{
    FmDD r, v;
    int n = __fm_reduce(&r, x) + cosine;
    if (n & 1)
        __fm_cos_dd(&v, &r);
    else
        __fm_sin_dd(&v, &r);
    if (n & 2) {
        v.hi = 0.0 - v.hi;
        v.lo = 0.0 - v.lo;
    }
    return v.hi + v.lo;
}

/* A NaN or an infinite argument: NaN, with EDOM for infinity. */
static int trig_special(double x, double *result)
{
    if (FM_BIASED(x) != 0x7FF)
        return 0;
    if (__fm_is_inf(x)) {
        errno = EDOM;
        *result = __fm_nan();
    } else {
        *result = x;
    }
    return 1;
}

double sin(double x)
{
    double special;
    if (trig_special(x, &special))
        return special;
    /* Keeps -0 and gives tiny arguments (subnormals too) back unchanged. */
    if (fabs(x) < 7.450580596923828e-09) /* 2^-27 */
        return x;
    return sine(x, 0);
}

double cos(double x)
{
    double special;
    if (trig_special(x, &special))
        return special;
    return sine(x, 1);
}

double tan(double x)
{
    FmDD r, s, c, q;
    double special;
    if (trig_special(x, &special))
        return special;
    if (fabs(x) < 7.450580596923828e-09) /* 2^-27 */
        return x;
    if (__fm_reduce(&r, x) & 1) {
        /* tan(r + pi/2) = -cos r / sin r. */
        __fm_sin_dd(&s, &r);
        __fm_cos_dd(&c, &r);
        c.hi = 0.0 - c.hi;
        c.lo = 0.0 - c.lo;
        __fm_dd_div(&q, &c, &s);
    } else {
        __fm_sin_dd(&s, &r);
        __fm_cos_dd(&c, &r);
        __fm_dd_div(&q, &s, &c);
    }
    return q.hi + q.lo;
}
