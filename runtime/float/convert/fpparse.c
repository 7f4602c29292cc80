/* Decimal input of doubles for strtod, atof and scanf:

     int __fp_parse(const char *s, const char **end, void *result);

   reads the longest prefix of s (after white space) that is a floating
   constant: an optional sign, decimal digits with an optional point (at
   least one digit) and an optional exponent, or "inf", "infinity" or "nan"
   (optionally "nan(chars)") in any case. The correctly rounded double
   (nearest, ties to even; subnormals; overflow to infinity) goes into
   *(double *)result, *end to the first character not read (s when nothing
   was read). Returns 1 when the result overflowed to infinity or the exact
   value is below the smallest normal double and not representable (the
   caller sets errno to ERANGE), else 0.

   Integer arithmetic only: the digits are gathered into a big integer D
   with a decimal exponent, D * 10^e is formed exactly (or D / 10^-e is
   divided out to 66 bits and a remainder), and the result is rounded from
   that, so that the same object serves both floating-point libraries. */
#include "fpbig.h"

/* Significant digits kept: a double halfway between two others has at most
   767, and the digits after these only decide whether the value lies above
   the halfway point. */
#define MAX_DIGITS 800

typedef struct {
    FpBig *digits;    /* the significant digits as an integer */
    int stored;       /* how many of them */
    long exponent;    /* value = digits * 10^exponent */
    int inexact;      /* non-zero digits were dropped */
} Decimal;

/* The double nearest to b * 2^e (plus a little when `inexact`), with its
   sign, into w[0..3]. Returns 1 on overflow, or when the exact value is
   below the smallest normal double and not representable. */
static int round_to_double(const FpBig *b, long e, int inexact, unsigned sign, unsigned *w)
{
    int bits = __fpb_bits(b);
    unsigned m[4];
    long exponent = bits - 1 + e, low = bits - 64;
    int tiny = 0, i, round, sticky, up;
    if (exponent > 1023)
        goto overflow;
    if (exponent < -1022) {
        /* Subnormal: fewer significand bits, the exponent stays -1022. */
        tiny = 1;
        if (exponent < -1022 - 64)
            exponent = -1022 - 64;
        low += -1022 - exponent;
        exponent = -1022;
    }
    /* m = the 64 bits of b from bit `low` up; the significand is m >> 11
       and the bits below decide the rounding. */
    for (i = 0; i < 4; i++)
        m[i] = __fpb_bits16(b, low + 16 * i);
    sticky = inexact || (m[0] & 0x03FF) != 0 || __fpb_any_below(b, low);
    round = (m[0] >> 10) & 1;
    up = round && (sticky || (m[0] >> 11) & 1);
    m[0] &= 0xF800;
    if (up) {
        for (i = 0, m[0] += 0x0800; i < 3 && m[i] == 0; i++)
            m[i + 1]++;
        if (i == 3 && m[3] == 0) {
            m[3] = 0x8000;
            if (++exponent > 1023)
                goto overflow;
        }
    }
    /* Pack: the leading bit (m[3] bit 15) is implicit in normal numbers; a
       subnormal has it clear and the biased exponent 0. */
    {
        unsigned biased = (m[3] & 0x8000) ? (unsigned)(exponent + 1023) : 0;
        w[0] = (m[0] >> 11) | (m[1] << 5);
        w[1] = (m[1] >> 11) | (m[2] << 5);
        w[2] = (m[2] >> 11) | (m[3] << 5);
        w[3] = sign | (biased << 4) | ((m[3] >> 11) & 0x000F);
        return tiny && (round || sticky);
    }
overflow:
    w[0] = w[1] = w[2] = 0;
    w[3] = sign | 0x7FF0;
    return 1;
}

/* Divisors up to 5^SMALL_POWER are divided out a factor at a time; larger
   ones a quotient bit at a time. */
#define SMALL_POWER 90

/* D / 10^k = D / 5^k * 2^-k, from a quotient of at least 66 bits (D or the
   divisor shifted to get them) and whether a remainder is left. */
static int divide(Decimal *d, long k, unsigned sign, unsigned *w)
{
    FpBig *n = d->digits, *divisor = &__fpb_work[1], *quotient = &__fpb_work[2];
    int shift, rest;
    if (k <= SMALL_POWER) {
        /* 5^k has fewer than 2.33 k bits. */
        shift = (int)(k * 7 / 3) + 1 - __fpb_bits(n) + 66;
        if (shift < 0)
            shift = 0;
        __fpb_shift_left(n, shift);
        rest = __fpb_div_pow5(n, k);
        return round_to_double(n, -k - shift, d->inexact || rest, sign, w);
    }
    __fpb_set(divisor, 1);
    __fpb_mul_pow5(divisor, k);
    /* value = (n << shift) / divisor * 2^(-k - shift); a negative shift
       moves the divisor instead. */
    shift = __fpb_bits(divisor) - __fpb_bits(n) + 66;
    if (shift >= 0)
        __fpb_shift_left(n, shift);
    else
        __fpb_shift_left(divisor, -shift);
    __fpb_divide(n, divisor, quotient);
    return round_to_double(quotient, -k - shift, d->inexact || n->n != 0, sign, w);
}

/* --- Text ---------------------------------------------------------------- */

static int lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

static int is_digit(int c)
{
    return c >= '0' && c <= '9';
}

/* The length of `word` when s starts with it in any case, else 0. */
static int starts_with(const char *s, const char *word)
{
    int n = 0;
    while (word[n]) {
        if (lower(s[n]) != word[n])
            return 0;
        n++;
    }
    return n;
}

/* "inf", "infinity", "nan" or "nan(chars)" into w; returns the characters
   read. */
static int special(const char *s, unsigned sign, unsigned *w)
{
    int n;
    if (starts_with(s, "inf")) {
        w[3] = sign | 0x7FF0;
        return starts_with(s, "infinity") ? 8 : 3;
    }
    if (!starts_with(s, "nan"))
        return 0;
    w[3] = sign | 0x7FF8;
    n = 3;
    if (s[n] == '(') {
        int k = n + 1;
        while (is_digit(s[k]) || (lower(s[k]) >= 'a' && lower(s[k]) <= 'z') || s[k] == '_')
            k++;
        if (s[k] == ')')
            n = k + 1;
    }
    return n;
}

/* Reads digits with an optional point into d; returns the characters read
   (0 when there is no digit). */
static int mantissa(const char *s, Decimal *d)
{
    const char *p = s;
    unsigned pair = 0;
    int half = 0, any = 0, point = 0;
    d->digits = &__fpb_work[0];
    __fpb_set(d->digits, 0);
    d->stored = 0;
    d->exponent = 0;
    d->inexact = 0;
    for (;; p++) {
        int c = *p;
        if (c == '.' && !point) {
            point = 1;
            continue;
        }
        if (!is_digit(c))
            break;
        any = 1;
        if (d->stored == 0 && c == '0') {
            if (point)
                d->exponent--;
        } else if (d->stored < MAX_DIGITS) {
            /* Two digits at a time. */
            pair = pair * 10 + (unsigned)(c - '0');
            d->stored++;
            if (half) {
                __fpb_mul_add(d->digits, 100, pair);
                pair = 0;
            }
            half = !half;
            if (point)
                d->exponent--;
        } else {
            if (c != '0')
                d->inexact = 1;
            if (!point)
                d->exponent++;
        }
    }
    if (half)
        __fpb_mul_add(d->digits, 10, pair);
    return any ? (int)(p - s) : 0;
}

/* An exponent part "e[sign]digits" added to *exponent; returns the
   characters read (0 when it is not complete). */
static int exponent_part(const char *s, long *exponent)
{
    const char *p = s + 1;
    long value = 0;
    int negative = 0;
    if (lower(*s) != 'e')
        return 0;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!is_digit(*p))
        return 0;
    for (; is_digit(*p); p++)
        if (value < 100000L)
            value = value * 10 + (*p - '0');
    *exponent += negative ? -value : value;
    return (int)(p - s);
}

int __fp_parse(const char *s, const char **end, void *result)
{
    const char *p = s;
    unsigned *w = (unsigned *)result;
    unsigned sign = 0;
    Decimal d;
    int n;
    long magnitude;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    if (*p == '+' || *p == '-')
        sign = *p++ == '-' ? 0x8000 : 0;
    *end = s;
    w[0] = w[1] = w[2] = w[3] = 0;
    n = special(p, sign, w);
    if (n) {
        *end = p + n;
        return 0;
    }
    n = mantissa(p, &d);
    if (!n)
        return 0;
    p += n;
    p += exponent_part(p, &d.exponent);
    *end = p;
    w[3] = sign;
    if (!d.digits->n)
        return 0;
    /* The value lies in [10^(magnitude-1), 10^magnitude). */
    magnitude = d.stored + d.exponent;
    if (magnitude > 310) {
        w[3] = sign | 0x7FF0;
        return 1;
    }
    if (magnitude < -324)
        return 1;
    if (d.exponent >= 0) {
        __fpb_mul_pow10(d.digits, d.exponent);
        return round_to_double(d.digits, 0, d.inexact, sign, w);
    }
    return divide(&d, -d.exponent, sign, w);
}
