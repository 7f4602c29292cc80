/* atan, atan2, asin and acos, all through one double-double arctangent:
   atan t = atan c + atan((t - c) / (1 + t c)) with c = j/8 the nearest
   eighth (t <= 1; pi/2 - atan(1/t) above), the second term by its Taylor
   series, |(t - c) / (1 + t c)| <= 1/16. */
#include "fmath.h"

/* Below this atan t = t - t^3/3 rounds to t. */
#define TINY 7.450580596923828e-09 /* 2^-27 */

void __fm_atan_dd(FmDD *r, const FmDD *t)
{
    FmDD v, num, den, s, p, base;
    double c, z;
    int inverted = t->hi > 1.0, j;
    if (t->hi > 1.152921504606847e18) {
        /* atan t = pi/2 - 1/t above 2^60 (also for an infinite t). */
        r->hi = FM_PIO2_HI;
        r->lo = FM_PIO2_LO - 1.0 / t->hi;
        return;
    }
    if (inverted) {
        FmDD one;
        one.hi = 1.0;
        one.lo = 0.0;
        __fm_dd_div(&v, &one, t);
    } else {
        v = *t;
    }
    j = (int)(v.hi * 8.0 + 0.5);
    c = j * 0.125;
    /* (v - c) / (1 + v c): v.hi - c is exact (within a factor of 2). */
    __fm_two_sum(&num, v.hi - c, v.lo);
    __fm_two_prod(&p, v.hi, c);
    __fm_two_sum(&den, 1.0, p.hi);
    den.lo += p.lo + v.lo * c;
    __fm_dd_div(&s, &num, &den);
    z = s.hi * s.hi;
    __fm_fast_two_sum(&p, s.hi, s.lo + s.hi * z * __fm_horner(z, __fm_atan_series, 8));
    base.hi = __fm_atan_table[2 * j];
    base.lo = __fm_atan_table[2 * j + 1];
    __fm_dd_add(r, &base, &p);
    if (inverted) {
        base.hi = FM_PIO2_HI;
        base.lo = FM_PIO2_LO;
        r->hi = 0.0 - r->hi;
        r->lo = 0.0 - r->lo;
        __fm_dd_add(r, &base, r);
    }
}

double atan(double x)
{
    FmDD t, r;
    if (__fm_is_nan(x) || fabs(x) < TINY)
        return x;
    t.hi = fabs(x);
    t.lo = 0.0;
    __fm_atan_dd(&r, &t);
    return __fm_with_sign(r.hi + r.lo, FM_HIGH(x) & FM_SIGN);
}

/* pi - r as a double-double. */
static void pi_minus(FmDD *r)
{
    FmDD pi;
    pi.hi = FM_PI_HI;
    pi.lo = FM_PI_LO;
    r->hi = 0.0 - r->hi;
    r->lo = 0.0 - r->lo;
    __fm_dd_add(r, &pi, r);
}

/* The exponent of a finite non-zero double, subnormals counted as if
   normalised. */
static int exponent_of(double x)
{
    int e = FM_BIASED(x);
    if (e)
        return e - 1023;
    x = x * 18014398509481984.0; /* 2^54 */
    return FM_BIASED(x) - 1023 - 54;
}

/* atan2 for both arguments finite and non-zero: atan(|y|/|x|), the
   quotient as a double-double of operands scaled near 1 (exact), or the
   limits when the exponents are far apart. */
static double atan2_finite(double y, double x)
{
    FmDD t, r, a, b;
    double ay = fabs(y), ax = fabs(x);
    int ey = exponent_of(ay), ex = exponent_of(ax);
    if (ey - ex > 60) {
        /* atan t = pi/2 - 1/t for t above 2^60. */
        r.hi = FM_PIO2_HI;
        r.lo = FM_PIO2_LO - ax / ay;
    } else if (ey - ex < -60) {
        if (!(FM_HIGH(x) & FM_SIGN)) {
            /* atan t = t below 2^-60; zero when it underflows. */
            double q = ay / ax;
            if (q == 0.0)
                errno = ERANGE;
            return __fm_with_sign(q, FM_HIGH(y) & FM_SIGN);
        }
        r.hi = ay / ax;
        r.lo = 0.0;
    } else {
        a.hi = __fm_scale(ay, -ex);
        b.hi = __fm_scale(ax, -ex);
        a.lo = 0.0;
        b.lo = 0.0;
        __fm_dd_div(&t, &a, &b);
        __fm_atan_dd(&r, &t);
    }
    if (FM_HIGH(x) & FM_SIGN)
        pi_minus(&r);
    return __fm_with_sign(r.hi + r.lo, FM_HIGH(y) & FM_SIGN);
}

double atan2(double y, double x)
{
    unsigned ysign = FM_HIGH(y) & FM_SIGN;
    int yzero = ((FM_HIGH(y) & 0x7FFF) | FM_WORD(y, 2) | FM_WORD(y, 1) | FM_WORD(y, 0)) == 0;
    int xzero = ((FM_HIGH(x) & 0x7FFF) | FM_WORD(x, 2) | FM_WORD(x, 1) | FM_WORD(x, 0)) == 0;
    int xnegative = (FM_HIGH(x) & FM_SIGN) != 0;
    if (__fm_is_nan(x) || __fm_is_nan(y))
        return x + y;
    if (yzero)
        return __fm_with_sign(xnegative ? FM_PI_HI : 0.0, ysign);
    if (xzero)
        return __fm_with_sign(FM_PIO2_HI, ysign);
    if (__fm_is_inf(y)) {
        if (!__fm_is_inf(x))
            return __fm_with_sign(FM_PIO2_HI, ysign);
        return __fm_with_sign(xnegative ? 2.356194490192345 : FM_PIO4_HI, ysign); /* 3pi/4, pi/4 */
    }
    if (__fm_is_inf(x))
        return __fm_with_sign(xnegative ? FM_PI_HI : 0.0, ysign);
    return atan2_finite(y, x);
}

/* 1 - x and 1 + x as double-doubles. */
static void one_minus_plus(FmDD *minus, FmDD *plus, double x)
{
    __fm_two_sum(minus, 1.0, 0.0 - x);
    __fm_two_sum(plus, 1.0, x);
}

double asin(double x)
{
    FmDD minus, plus, w, root, t, r;
    double a = fabs(x);
    if (__fm_is_nan(x) || a < TINY)
        return x;
    if (a > 1.0) {
        errno = EDOM;
        return __fm_nan();
    }
    /* asin x = atan(x / sqrt((1 - x)(1 + x))). */
    one_minus_plus(&minus, &plus, a);
    __fm_dd_mul(&w, &minus, &plus);
    if (w.hi == 0.0)
        return __fm_with_sign(FM_PIO2_HI, FM_HIGH(x) & FM_SIGN);
    __fm_dd_sqrt(&root, &w);
    r.hi = a;
    r.lo = 0.0;
    __fm_dd_div(&t, &r, &root);
    __fm_atan_dd(&r, &t);
    return __fm_with_sign(r.hi + r.lo, FM_HIGH(x) & FM_SIGN);
}

double acos(double x)
{
    FmDD minus, plus, q, root, r;
    if (__fm_is_nan(x))
        return x;
    if (fabs(x) > 1.0) {
        errno = EDOM;
        return __fm_nan();
    }
    /* acos x = 2 atan(sqrt((1 - x) / (1 + x))). */
    one_minus_plus(&minus, &plus, x);
    if (plus.hi == 0.0)
        return FM_PI_HI;
    __fm_dd_div(&q, &minus, &plus);
    __fm_dd_sqrt(&root, &q);
    __fm_atan_dd(&r, &root);
    return 2.0 * (r.hi + r.lo);
}
