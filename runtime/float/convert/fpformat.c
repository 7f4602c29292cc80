/* Decimal output of doubles for printf's e, E, f, g and G conversions:

     int __fp_format(char *buf, int size, const void *value, int conversion,
                     int precision, int alternate);

   writes |*(const double *)value| with the precision (0 allowed) and the
   '#' flag `alternate`; no sign, no padding. Infinities and NaNs are "inf"
   and "nan" ("INF" and "NAN" for E and G). The digits are those of the
   exact decimal expansion of the double, rounded to nearest with ties to
   even. Returns the length written (at most size - 1, NUL-terminated), or
   -1 when it does not fit.

   Integer arithmetic only: the double is read as four little-endian words,
   m * 2^e, and scaled by a power of ten in big integers to the digits the
   conversion needs and one to round with, so that the same object serves
   the coprocessor and the emulator libraries. */
#include "fpbig.h"

/* The most decimal digits needed: the exact expansion of a double has at
   most 767 significant digits. */
#define DIGITS 780

/* The leading decimal digits of the value: value = d1.d2d3...dn... *
   10^exponent, with `rest` set when non-zero digits follow the n shown.
   A zero has the one digit 0 and the exponent 0. */
typedef struct {
    char *d;
    int n;
    int exponent;
    int rest;
} Digits;

/* Where the characters go. */
typedef struct {
    char *buf;
    int size;
    int length;
    int overflow;
} Output;

static char digit_store[DIGITS];

static void put(Output *o, char c)
{
    if (o->length < o->size - 1)
        o->buf[o->length] = c;
    else
        o->overflow = 1;
    o->length++;
}

static void put_text(Output *o, const char *text, int upper)
{
    for (; *text; text++)
        put(o, (char)(upper ? *text - 'a' + 'A' : *text));
}

/* The i-th digit, counted from the most significant (0); digits beyond
   those shown are 0. */
static int digit_at(const Digits *d, int i)
{
    if (i < 0 || i >= d->n)
        return 0;
    return d->d[i];
}

/* Whether keeping the first `keep` digits rounds up (to nearest, ties to
   even). */
static int rounds_up(const Digits *d, int keep)
{
    int next, i;
    if (keep < 0 || keep >= d->n)
        return 0;
    next = d->d[keep];
    if (next != 5)
        return next > 5;
    if (d->rest)
        return 1;
    for (i = keep + 1; i < d->n; i++)
        if (d->d[i])
            return 1;
    return digit_at(d, keep - 1) & 1;
}

/* Adds one to the last digit written since `from`, carrying through nines
   (the point is skipped). Returns 1 when the carry ran out at `from`. */
static int carry(Output *o, int from)
{
    int i;
    for (i = o->length - 1; i >= from; i--) {
        char *c;
        if (i >= o->size - 1)
            continue;
        c = o->buf + i;
        if (*c == '.')
            continue;
        if (*c != '9') {
            (*c)++;
            return 0;
        }
        *c = '0';
    }
    return 1;
}

/* Inserts a character at `at`, moving the rest up. */
static void insert(Output *o, int at, char c)
{
    int i;
    put(o, c);
    if (o->overflow)
        return;
    for (i = o->length - 1; i > at; i--)
        o->buf[i] = o->buf[i - 1];
    o->buf[at] = c;
}

/* floor(log10(2^b)), or one off it, for |b| <= 1100. */
static int decimal_exponent(int b)
{
    long t = (long)b * 19728;
    return (int)(t >= 0 ? t >> 16 : -((-t + 65535) >> 16));
}

/* Divisors up to 5^SMALL_POWER are divided out a factor at a time; larger
   ones a quotient bit at a time. */
#define SMALL_POWER 90

/* x = floor(x * 2^e2 * 10^s); returns whether that dropped anything. */
static int scaled(FpBig *x, int e2, int s)
{
    FpBig *den = &__fpb_work[1], *q = &__fpb_work[2];
    int t = e2 + s, rest;
    if (s >= 0) {
        __fpb_mul_pow5(x, s);
        if (t >= 0) {
            __fpb_shift_left(x, t);
            return 0;
        }
        return __fpb_shift_right(x, -t);
    }
    if (-s <= SMALL_POWER) {
        /* floor(floor(x / 5^-s) / 2^-t) = floor(x / (5^-s * 2^-t)). */
        if (t >= 0)
            __fpb_shift_left(x, t);
        rest = __fpb_div_pow5(x, -s);
        return t < 0 ? __fpb_shift_right(x, -t) | rest : rest;
    }
    __fpb_set(den, 1);
    __fpb_mul_pow5(den, -s);
    if (t >= 0)
        __fpb_shift_left(x, t);
    else
        __fpb_shift_left(den, -t);
    __fpb_divide(x, den, q);
    rest = x->n != 0;
    *x = *q;
    return rest;
}

/* The significand of the double w[0..3] (its sign ignored) into x; returns
   the binary exponent of its last bit. */
static int significand(FpBig *x, const unsigned *w)
{
    int biased = (int)((w[3] >> 4) & 0x7FF);
    x->w[0] = w[0];
    x->w[1] = w[1];
    x->w[2] = w[2];
    x->w[3] = (w[3] & 0x000F) | (biased ? 0x0010 : 0);
    x->n = 4;
    while (x->n && !x->w[x->n - 1])
        x->n--;
    return biased ? biased - 1075 : -1074;
}

/* The digits of the finite double w[0..3]: at least `wanted` significant
   ones, or `decimals` after the point when wanted is 0, and one more to
   round with, or all of them when there are fewer. */
static void expand(Digits *d, const unsigned *w, int wanted, int decimals)
{
    FpBig *x = &__fpb_work[0];
    int e2 = significand(x, w);
    int s, exact;
    d->d = digit_store + DIGITS;
    d->rest = 0;
    if (!x->n) {
        *--d->d = 0;
        d->n = 1;
        d->exponent = 0;
        return;
    }
    /* 10^s scales the value to the digits wanted and two more (the
       estimate of the decimal exponent may be one off), or to the integer
       holding every digit when that is fewer. */
    exact = e2 < 0 ? -e2 : 0;
    if (wanted)
        s = wanted + 1 - decimal_exponent(__fpb_bits(x) - 1 + e2);
    else
        s = decimals + 1;
    if (s > exact)
        s = exact;
    d->rest = scaled(x, e2, s);
    d->n = 0;
    while (x->n) {
        unsigned pair = __fpb_div_small(x, 100);
        *--d->d = (char)(pair % 10);
        *--d->d = (char)(pair / 10);
        d->n += 2;
    }
    while (!*d->d) {
        d->d++;
        d->n--;
    }
    d->exponent = d->n - 1 - s;
    /* Trailing zeros add nothing. */
    while (d->n > 1 && !d->d[d->n - 1])
        d->n--;
}

/* Fixed notation with `precision` decimals: the digits at the decimal
   positions max(exponent, 0) down to -precision, rounded. */
static void fixed(Output *o, const Digits *d, int precision, int point)
{
    int start = o->length;
    int p;
    for (p = d->exponent > 0 ? d->exponent : 0; p >= -precision; p--) {
        put(o, (char)('0' + digit_at(d, d->exponent - p)));
        if (p == 0 && point)
            put(o, '.');
    }
    if (rounds_up(d, d->exponent + 1 + precision) && carry(o, start))
        insert(o, start, '1');
}

/* Scientific notation's digits: one, the point, `precision` more, rounded.
   Returns the exponent after rounding. */
static int scientific(Output *o, const Digits *d, int precision, int point)
{
    int start = o->length;
    int i;
    for (i = 0; i <= precision; i++) {
        put(o, (char)('0' + digit_at(d, i)));
        if (i == 0 && point)
            put(o, '.');
    }
    if (rounds_up(d, precision + 1) && carry(o, start)) {
        if (start < o->size - 1)
            o->buf[start] = '1';
        return d->exponent + 1;
    }
    return d->exponent;
}

static void exponent_part(Output *o, int exponent, int upper)
{
    put(o, (char)(upper ? 'E' : 'e'));
    put(o, (char)(exponent < 0 ? '-' : '+'));
    if (exponent < 0)
        exponent = -exponent;
    if (exponent >= 100)
        put(o, (char)('0' + exponent / 100));
    put(o, (char)('0' + exponent / 10 % 10));
    put(o, (char)('0' + exponent % 10));
}

/* The exponent after rounding to `digits` significant digits. */
static int rounded_exponent(const Digits *d, int digits)
{
    int i;
    if (!rounds_up(d, digits))
        return d->exponent;
    for (i = 0; i < digits; i++)
        if (digit_at(d, i) != 9)
            return d->exponent;
    return d->exponent + 1;
}

/* How many of the first `digits` significant digits are left after
   rounding when trailing zeros are dropped. */
static int significant(const Digits *d, int digits)
{
    int i;
    if (rounds_up(d, digits)) {
        for (i = digits - 1; i >= 0 && digit_at(d, i) == 9; i--)
            ;
        return i < 0 ? 1 : i + 1;
    }
    for (i = digits; i > 1 && digit_at(d, i - 1) == 0; i--)
        ;
    return i;
}

/* %g: scientific notation for exponents below -4 or from the precision
   up, fixed otherwise, with `precision` significant digits; trailing zeros
   (and a point with nothing after it) are dropped unless `alternate`. */
static void general(Output *o, const Digits *d, int precision, int alternate, int upper)
{
    int digits = precision ? precision : 1;
    int x = rounded_exponent(d, digits);
    int shown = alternate ? digits : significant(d, digits);
    if (x < -4 || x >= digits) {
        exponent_part(o, scientific(o, d, shown - 1, shown > 1 || alternate), upper);
    } else {
        int decimals = shown - 1 - x;
        if (decimals < 0)
            decimals = 0;
        fixed(o, d, decimals, decimals > 0 || alternate);
    }
}

int __fp_format(char *buf, int size, const void *value, int conversion, int precision, int alternate)
{
    const unsigned *w = (const unsigned *)value;
    int upper = conversion == 'E' || conversion == 'G';
    Output o;
    Digits d;
    o.buf = buf;
    o.size = size;
    o.length = 0;
    o.overflow = 0;
    if ((w[3] & 0x7FF0) == 0x7FF0) {
        int nan = (w[3] & 0x000F) | w[2] | w[1] | w[0];
        put_text(&o, nan ? "nan" : "inf", upper);
    } else if (conversion == 'f') {
        expand(&d, w, 0, precision);
        fixed(&o, &d, precision, precision > 0 || alternate);
    } else if (conversion == 'e' || conversion == 'E') {
        expand(&d, w, precision + 1, 0);
        exponent_part(&o, scientific(&o, &d, precision, precision > 0 || alternate), upper);
    } else {
        expand(&d, w, precision ? precision : 1, 0);
        general(&o, &d, precision, alternate, upper);
    }
    if (o.overflow || size <= 0) {
        if (size > 0)
            buf[0] = 0;
        return -1;
    }
    buf[o.length] = 0;
    return o.length;
}
