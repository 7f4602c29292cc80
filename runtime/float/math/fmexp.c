/* exp, sinh, cosh and tanh.

   e^z = 2^k * 2^(j/32) * e^y with z = (32k + j) ln2/32 + y, |y| <= ln2/64:
   the table holds 2^(j/32) as double-doubles and e^y - 1 is a short Taylor
   polynomial, so the result is one rounding away from about 2^-59. */
#include "fmath.h"

/* Beyond these e^x overflows or rounds to zero. */
#define EXP_OVERFLOW 709.782712893384
#define EXP_UNDERFLOW -745.1332191019412

int __fm_exp_dd(FmDD *r, double z, double zlo)
{
    double t = z * FM_INV_LN2_32, y, p, n;
    const double *table;
    long count;
    int j;
    count = (long)(t >= 0.0 ? t + 0.5 : t - 0.5);
    n = (double)count;
    y = ((z - n * FM_LN2_32_HI) - n * FM_LN2_32_LO) + zlo;
    p = y + y * y * __fm_horner(y, __fm_exp_series, 5);
    j = (int)(count & 31);
    table = __fm_exp2_table + 2 * j;
    __fm_fast_two_sum(r, table[0], table[1] + table[0] * p + table[1] * p);
    return (int)((count - j) / 32);
}

double __fm_exp_result(const FmDD *r, int scale)
{
    double v = __fm_scale(r->hi + r->lo, scale);
    int e = FM_BIASED(v);
    if (e == 0x7FF || (e == 0 && ((FM_HIGH(v) & 0x7FFF) | FM_WORD(v, 2) | FM_WORD(v, 1) | FM_WORD(v, 0)) == 0))
        errno = ERANGE;
    return v;
}

double exp(double x)
{
    FmDD r;
    int scale;
    if (__fm_is_nan(x))
        return x;
    if (x > EXP_OVERFLOW) {
        if (__fm_is_inf(x))
            return x;
        errno = ERANGE;
        return __fm_huge(0);
    }
    if (x < EXP_UNDERFLOW) {
        if (!__fm_is_inf(x))
            errno = ERANGE;
        return 0.0;
    }
    scale = __fm_exp_dd(&r, x, 0.0);
    return __fm_exp_result(&r, scale);
}

/* sinh and cosh near zero as double-doubles: x + x^3/3! + ... and
   1 + x^2/2! + ..., |x| < 1/2. */
static void sinh_small(FmDD *r, double x)
{
    double z = x * x;
    __fm_fast_two_sum(r, x, x * z * __fm_horner(z, __fm_sinh_series, 8));
}

static void cosh_small(FmDD *r, double x)
{
    double z = x * x;
    __fm_fast_two_sum(r, 1.0, z * __fm_horner(z, __fm_cosh_series, 8));
}

/* e^|x| = big * 2^scale and e^-|x| = small * 2^-scale, as double-doubles. */
static int exponentials(FmDD *big, FmDD *small, double x)
{
    FmDD one;
    int scale = __fm_exp_dd(big, fabs(x), 0.0);
    one.hi = 1.0;
    one.lo = 0.0;
    __fm_dd_div(small, &one, big);
    return scale;
}

/* (big * 2^scale +- small * 2^-scale) / 2 for |x| >= 1/2. */
static double half_combination(double x, int subtract)
{
    FmDD big, small, sum;
    int scale = exponentials(&big, &small, x);
    if (scale > 40)
        return __fm_exp_result(&big, scale - 1);
    small.hi = __fm_scale(small.hi, -2 * scale);
    small.lo = __fm_scale(small.lo, -2 * scale);
    if (subtract) {
        small.hi = 0.0 - small.hi;
        small.lo = 0.0 - small.lo;
    }
    __fm_dd_add(&sum, &big, &small);
    return __fm_exp_result(&sum, scale - 1);
}

double sinh(double x)
{
    unsigned sign = FM_HIGH(x) & FM_SIGN;
    double a = fabs(x), r;
    FmDD s;
    if (__fm_is_nan(x) || __fm_is_inf(x) || a < 7.450580596923828e-09) /* 2^-27 */
        return x;
    if (a < 0.5) {
        sinh_small(&s, a);
        r = s.hi + s.lo;
    } else if (a > 711.0) {
        errno = ERANGE;
        r = __fm_huge(0);
    } else {
        r = half_combination(a, 1);
    }
    return __fm_with_sign(r, sign);
}

double cosh(double x)
{
    double a = fabs(x);
    FmDD c;
    if (__fm_is_nan(x))
        return x;
    if (__fm_is_inf(x))
        return a;
    if (a < 0.5) {
        cosh_small(&c, a);
        return c.hi + c.lo;
    }
    if (a > 711.0) {
        errno = ERANGE;
        return __fm_huge(0);
    }
    return half_combination(a, 0);
}

double tanh(double x)
{
    unsigned sign = FM_HIGH(x) & FM_SIGN;
    double a = fabs(x), r;
    FmDD s, c, q;
    if (__fm_is_nan(x) || a < 7.450580596923828e-09) /* 2^-27 */
        return x;
    if (a > 22.0) {
        r = 1.0;
    } else if (a < 0.5) {
        sinh_small(&s, a);
        cosh_small(&c, a);
        __fm_dd_div(&q, &s, &c);
        r = q.hi + q.lo;
    } else {
        /* (e^a - e^-a) / (e^a + e^-a), both scaled by 2^-scale. */
        FmDD big, small;
        int scale = exponentials(&big, &small, a);
        small.hi = __fm_scale(small.hi, -2 * scale);
        small.lo = __fm_scale(small.lo, -2 * scale);
        __fm_dd_add(&c, &big, &small);
        small.hi = 0.0 - small.hi;
        small.lo = 0.0 - small.lo;
        __fm_dd_add(&s, &big, &small);
        __fm_dd_div(&q, &s, &c);
        r = q.hi + q.lo;
    }
    return __fm_with_sign(r, sign);
}
