/* The math functions that work on the bits of a double: fabs, frexp,
   ldexp, modf, floor, ceil, fmod, and the bit helpers of the others. */
#include "fmath.h"

/* Whether x is zero (of either sign). */
static int is_zero(double x)
{
    return ((FM_HIGH(x) & 0x7FFF) | FM_WORD(x, 2) | FM_WORD(x, 1) | FM_WORD(x, 0)) == 0;
}

double __fm_make(unsigned w3, unsigned w2, unsigned w1, unsigned w0)
{
    double r;
    FM_WORD(r, 0) = w0;
    FM_WORD(r, 1) = w1;
    FM_WORD(r, 2) = w2;
    FM_WORD(r, 3) = w3;
    return r;
}

int __fm_is_nan(double x)
{
    return (FM_HIGH(x) & FM_EXPONENT) == FM_EXPONENT &&
           ((FM_HIGH(x) & 0x000F) | FM_WORD(x, 2) | FM_WORD(x, 1) | FM_WORD(x, 0)) != 0;
}

int __fm_is_inf(double x)
{
    return (FM_HIGH(x) & 0x7FFF) == FM_EXPONENT && (FM_WORD(x, 2) | FM_WORD(x, 1) | FM_WORD(x, 0)) == 0;
}

double __fm_with_sign(double x, unsigned sign)
{
    FM_HIGH(x) = (FM_HIGH(x) & 0x7FFF) | sign;
    return x;
}

double __fm_huge(unsigned sign)
{
    return __fm_make(sign | FM_EXPONENT, 0, 0, 0);
}

double __fm_nan(void)
{
    return __fm_make(0x7FF8, 0, 0, 0);
}

double __fm_scale(double x, int n)
{
    int e = FM_BIASED(x);
    unsigned sign = FM_HIGH(x) & FM_SIGN;
    if (e == 0x7FF || is_zero(x))
        return x;
    if (n > 3000)
        n = 3000;
    if (n < -3000)
        n = -3000;
    if (e == 0) {
        x = x * 18014398509481984.0; /* 2^54 */
        e = FM_BIASED(x) - 54;
    }
    e += n;
    if (e >= 0x7FF)
        return __fm_huge(sign);
    if (e >= 1) {
        FM_HIGH(x) = (FM_HIGH(x) & 0x800F) | ((unsigned)e << 4);
        return x;
    }
    if (e < -54)
        return __fm_with_sign(0.0, sign);
    /* A subnormal result: one rounding, by the multiplication. */
    FM_HIGH(x) = (FM_HIGH(x) & 0x800F) | ((unsigned)(e + 54) << 4);
    return x * 5.551115123125783e-17; /* 2^-54 */
}

/* x with its fraction bits below the binary point cleared (toward zero). */
static double truncated(double x)
{
    int e = FM_BIASED(x) - 1023, i;
    if (e < 0)
        return __fm_with_sign(0.0, FM_HIGH(x) & FM_SIGN);
    if (e >= 52)
        return x;
    /* 52 - e fraction bits to clear, from word 0 up. */
    for (i = 0; i < 4; i++) {
        int bits = 52 - e - 16 * i;
        if (bits >= 16)
            FM_WORD(x, i) = 0;
        else if (bits > 0)
            FM_WORD(x, i) &= ~((1u << bits) - 1);
    }
    return x;
}

int __fm_is_integer(double x)
{
    double t = truncated(x);
    return FM_WORD(t, 0) == FM_WORD(x, 0) && FM_WORD(t, 1) == FM_WORD(x, 1) && FM_WORD(t, 2) == FM_WORD(x, 2) &&
           FM_WORD(t, 3) == FM_WORD(x, 3);
}

int __fm_is_odd(double x)
{
    int e = FM_BIASED(x) - 1023, bit;
    if (!__fm_is_integer(x) || e < 0 || e > 52)
        return 0;
    /* The units bit: fraction bit 52 - e, or the implicit one. */
    bit = 52 - e;
    if (bit == 52)
        return 1;
    return (FM_WORD(x, bit >> 4) >> (bit & 15)) & 1;
}

double fabs(double x)
{
    FM_HIGH(x) &= 0x7FFF;
    return x;
}

double frexp(double value, int *exp)
{
    int e = FM_BIASED(value), shift = 0;
    *exp = 0;
    if (e == 0x7FF || is_zero(value))
        return value;
    if (e == 0) {
        value = value * 18014398509481984.0; /* 2^54 */
        e = FM_BIASED(value);
        shift = 54;
    }
    *exp = e - 1022 - shift;
    FM_HIGH(value) = (FM_HIGH(value) & 0x800F) | (1022u << 4);
    return value;
}

double ldexp(double x, int exp)
{
    double r = __fm_scale(x, exp);
    /* A finite non-zero x that became infinite or zero. */
    if (FM_BIASED(x) != 0x7FF && !is_zero(x) && (FM_BIASED(r) == 0x7FF || is_zero(r)))
        errno = ERANGE;
    return r;
}

double modf(double value, double *iptr)
{
    double t;
    unsigned sign = FM_HIGH(value) & FM_SIGN;
    if (__fm_is_nan(value)) {
        *iptr = value;
        return value;
    }
    t = truncated(value);
    *iptr = t;
    if (__fm_is_inf(value))
        return __fm_with_sign(0.0, sign);
    return __fm_with_sign(value - t, sign);
}

double floor(double x)
{
    double t;
    if (FM_BIASED(x) == 0x7FF)
        return x;
    t = truncated(x);
    if ((FM_HIGH(x) & FM_SIGN) && t != x)
        return t - 1.0;
    return t;
}

double ceil(double x)
{
    double t;
    if (FM_BIASED(x) == 0x7FF)
        return x;
    t = truncated(x);
    if (!(FM_HIGH(x) & FM_SIGN) && t != x)
        return t + 1.0;
    return t;
}

/* --- fmod: the remainder of the significands, a bit at a time ---------- */

static void twice(unsigned *a);

/* The significand of a finite non-zero double as a 53-bit integer in
   m[0..3] (m[3] most significant, bit 52 set: subnormals are shifted up);
   returns its exponent (value = m * 2^e). */
static int unpack(double x, unsigned *m)
{
    int e = FM_BIASED(x);
    m[0] = FM_WORD(x, 0);
    m[1] = FM_WORD(x, 1);
    m[2] = FM_WORD(x, 2);
    m[3] = FM_HIGH(x) & 0x000F;
    if (e) {
        m[3] |= 0x0010;
    } else {
        for (e = 1; !(m[3] & 0x0010); e--)
            twice(m);
    }
    return e - 1075;
}

static int at_least(const unsigned *a, const unsigned *b)
{
    int i;
    for (i = 3; i >= 0; i--)
        if (a[i] != b[i])
            return a[i] > b[i];
    return 1;
}

static void subtract(unsigned *a, const unsigned *b)
{
    unsigned borrow = 0;
    int i;
    for (i = 0; i < 4; i++) {
        unsigned y = b[i] + borrow;
        borrow = y < borrow || a[i] < y;
        a[i] -= y;
    }
}

static void twice(unsigned *a)
{
    a[3] = (a[3] << 1) | (a[2] >> 15);
    a[2] = (a[2] << 1) | (a[1] >> 15);
    a[1] = (a[1] << 1) | (a[0] >> 15);
    a[0] <<= 1;
}

double fmod(double x, double y)
{
    unsigned r[4], d[4];
    int ex, ey, i;
    unsigned sign = FM_HIGH(x) & FM_SIGN;
    double result;
    if (__fm_is_nan(x) || __fm_is_nan(y))
        return x + y;
    if (FM_BIASED(x) == 0x7FF || is_zero(y)) {
        errno = EDOM;
        return __fm_nan();
    }
    if (FM_BIASED(y) == 0x7FF || fabs(x) < fabs(y))
        return x;
    ex = unpack(x, r);
    ey = unpack(y, d);
    /* r = r * 2^(ex - ey) mod d; r < 2d before each doubling, so 54 bits. */
    for (i = ex - ey; i > 0; i--) {
        if (at_least(r, d))
            subtract(r, d);
        twice(r);
    }
    if (at_least(r, d))
        subtract(r, d);
    /* r * 2^ey, exact: r < d. */
    result = (((r[3] * 65536.0 + r[2]) * 65536.0 + r[1]) * 65536.0 + r[0]);
    return __fm_with_sign(__fm_scale(result, ey), sign);
}
