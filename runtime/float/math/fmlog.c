/* log, log10 and pow.

   x = 2^k * m with 1 <= m < 2; r_j (9 bits) is near 1/m, taken from the
   top five fraction bits of m, so u = m * r_j - 1 is small (|u| < 0.032)
   and exact as a double-double when m is split into two halves of 26 and
   27 bits. Then ln x = k ln2 - ln r_j + ln(1 + u), all in double-doubles:
   good to about 2^-68, which pow needs when it multiplies by y. */
#include "fmath.h"

void __fm_log_dd(FmDD *r, double x)
{
    int k = 0, j;
    double m, high, rj, tail;
    FmDD u, square, sum, part;
    const double *entry;
    if (FM_BIASED(x) == 0) {
        x = x * 18014398509481984.0; /* 2^54 */
        k = -54;
    }
    k += FM_BIASED(x) - 1023;
    m = x;
    FM_HIGH(m) = (FM_HIGH(m) & 0x000F) | (1023u << 4);
    j = (int)(((FM_HIGH(m) & 0x000F) << 1) | (FM_WORD(m, 2) >> 15));
    if (j == 31) {
        /* Just below 2: m/2 is just below 1, and u = m/2 - 1 keeps the
           accuracy of a result near 0. */
        m = m * 0.5;
        k++;
    }
    entry = __fm_log_table + 3 * j;
    rj = entry[0];
    high = m;
    FM_WORD(high, 0) = 0;
    FM_WORD(high, 1) &= 0xF800;
    /* Both products are exact (35 and 36 bits), and so is the difference
       with 1. */
    __fm_two_sum(&u, high * rj - 1.0, (m - high) * rj);
    /* ln(1 + u) = u - u^2/2 + u^3 P(u). */
    __fm_two_prod(&square, u.hi, u.hi);
    tail = u.hi * u.hi * u.hi * __fm_horner(u.hi, __fm_log_series, 12);
    __fm_two_sum(&sum, u.hi, 0.0 - 0.5 * square.hi);
    sum.lo += u.lo - 0.5 * square.lo - u.hi * u.lo + tail;
    /* + k ln2 - ln r_j. */
    __fm_two_sum(&part, k * FM_LN2_HI, entry[1]);
    part.lo += k * FM_LN2_LO + entry[2];
    __fm_dd_add(r, &part, &sum);
}

/* ln x for the special arguments: NaN, zero, negative, infinite; returns
   0 (and leaves *result alone) for the others. */
static int log_special(double x, double *result)
{
    if (__fm_is_nan(x)) {
        *result = x;
        return 1;
    }
    if (((FM_HIGH(x) & 0x7FFF) | FM_WORD(x, 2) | FM_WORD(x, 1) | FM_WORD(x, 0)) == 0) {
        errno = ERANGE;
        *result = __fm_huge(FM_SIGN);
        return 1;
    }
    if (FM_HIGH(x) & FM_SIGN) {
        errno = EDOM;
        *result = __fm_nan();
        return 1;
    }
    if (__fm_is_inf(x)) {
        *result = x;
        return 1;
    }
    return 0;
}

double log(double x)
{
    FmDD r;
    double special;
    if (log_special(x, &special))
        return special;
    __fm_log_dd(&r, x);
    return r.hi + r.lo;
}

double log10(double x)
{
    FmDD r, scaled, factor;
    double special;
    if (log_special(x, &special))
        return special;
    __fm_log_dd(&r, x);
    factor.hi = FM_LOG10E_HI;
    factor.lo = FM_LOG10E_LO;
    __fm_dd_mul(&scaled, &r, &factor);
    return scaled.hi + scaled.lo;
}

/* x^y for a zero or infinite x: +-0 or +-inf by the sign of y, negative
   only for a negative x and an odd integer y. */
static double pow_extreme(double x, double y, int zero)
{
    unsigned sign = (FM_HIGH(x) & FM_SIGN) && __fm_is_odd(y) ? FM_SIGN : 0;
    int negative = (FM_HIGH(y) & FM_SIGN) != 0;
    if (zero == negative) {
        if (zero)
            errno = EDOM;
        return __fm_huge(sign);
    }
    return __fm_with_sign(0.0, sign);
}

double pow(double x, double y)
{
    FmDD l, z;
    double ax = fabs(x);
    unsigned sign = 0;
    int scale;
    if (((FM_HIGH(y) & 0x7FFF) | FM_WORD(y, 2) | FM_WORD(y, 1) | FM_WORD(y, 0)) == 0)
        return 1.0;
    if (FM_HIGH(x) == 0x3FF0 && (FM_WORD(x, 2) | FM_WORD(x, 1) | FM_WORD(x, 0)) == 0)
        return 1.0;
    if (__fm_is_nan(x) || __fm_is_nan(y))
        return x + y;
    if (__fm_is_inf(y)) {
        if (ax == 1.0)
            return 1.0;
        /* |x| > 1 and y = +inf, or |x| < 1 and y = -inf, give +inf. */
        if ((ax > 1.0) == !(FM_HIGH(y) & FM_SIGN))
            return __fm_huge(0);
        return 0.0;
    }
    if (((FM_HIGH(x) & 0x7FFF) | FM_WORD(x, 2) | FM_WORD(x, 1) | FM_WORD(x, 0)) == 0)
        return pow_extreme(x, y, 1);
    if (__fm_is_inf(x))
        return pow_extreme(x, y, 0);
    if (fabs(y) > 1.8446744073709552e19 && ax != 1.0) {
        /* |y ln|x|| > 2^64 * 2^-53: certainly out of range. */
        errno = ERANGE;
        if ((ax > 1.0) == !(FM_HIGH(y) & FM_SIGN))
            return __fm_huge(0);
        return 0.0;
    }
    if (FM_HIGH(x) & FM_SIGN) {
        if (!__fm_is_integer(y)) {
            errno = EDOM;
            return __fm_nan();
        }
        if (__fm_is_odd(y))
            sign = FM_SIGN;
        if (ax == 1.0)
            return __fm_with_sign(1.0, sign);
    }
    /* x^y = e^(y ln|x|), the product as a double-double. */
    __fm_log_dd(&l, ax);
    __fm_two_prod(&z, y, l.hi);
    z.lo += y * l.lo;
    if (z.hi > 710.0) {
        errno = ERANGE;
        return __fm_huge(sign);
    }
    if (z.hi < -746.0) {
        errno = ERANGE;
        return __fm_with_sign(0.0, sign);
    }
    scale = __fm_exp_dd(&l, z.hi, z.lo);
    return __fm_with_sign(__fm_exp_result(&l, scale), sign);
}
