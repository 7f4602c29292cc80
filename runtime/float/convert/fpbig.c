/* Big non-negative integers for the decimal conversions of doubles (see
   fpbig.h). No step needs the 32-bit helper routines: products and
   quotients by small factors are taken a byte at a time. */
#include "fpbig.h"

FpBig __fpb_work[3];

/* Restores the rule that the top word in use is not 0. Zero is therefore n = 0, and lengths can be
   compared directly. */
static void trim(FpBig *x)
{
    while (x->n && !x->w[x->n - 1])
        x->n--;
}

void __fpb_set(FpBig *x, unsigned v)
{
    x->w[0] = v;
    x->n = v != 0;
}

/* Each word is multiplied as two bytes. With f and the carry at most 255, a partial result is at
   most 255 * 255 + 255 = 65280, which fits 16 bits. For 0x1234 * 100, low is 0x1450 and high
   0x071C, giving the word 0x1C50 and carry 7. */
void __fpb_mul_add(FpBig *x, unsigned f, unsigned add)
{
    unsigned carry = add;
    unsigned *p = x->w, *end = x->w + x->n;
    for (; p < end; p++) {
        unsigned low = (*p & 0xFF) * f + carry;
        unsigned high = (*p >> 8) * f + (low >> 8);
        *p = (high << 8) | (low & 0xFF);
        carry = high >> 8;
    }
    /* For x = 0 the loop does not run and add itself becomes the first word. */
    if (carry && x->n < FPB_WORDS)
        x->w[x->n++] = carry;
}

void __fpb_mul_pow5(FpBig *x, long k)
{
    /* 125 is the largest power of 5 below 256, which saves passes over the number. */
    for (; k >= 3; k -= 3)
        __fpb_mul_add(x, 125, 0);
    for (; k > 0; k--)
        __fpb_mul_add(x, 5, 0);
}

void __fpb_mul_pow10(FpBig *x, long k)
{
    for (; k >= 2; k -= 2)
        __fpb_mul_add(x, 100, 0);
    if (k > 0)
        __fpb_mul_add(x, 10, 0);
}

/* Long division by bytes from the top. The rest stays below d, so each quotient byte is below 256.
   For 1000 / 100 the bytes 3 and 0xE8 give quotients 0 and 10. */
unsigned __fpb_div_small(FpBig *x, unsigned d)
{
    unsigned rest = 0;
    unsigned *p = x->w + x->n;
    while (p > x->w) {
        unsigned t, high, low;
        p--;
        t = (rest << 8) | (*p >> 8);
        high = t / d;
        rest = t - high * d;
        t = (rest << 8) | (*p & 0xFF);
        low = t / d;
        rest = t - low * d;
        *p = (high << 8) | low;
    }
    trim(x);
    return rest;
}

/* Dividing in steps gives the same floor as one division by 5^k, and the whole is exact only if
   each step is, so the remainders are merged with OR. */
int __fpb_div_pow5(FpBig *x, long k)
{
    int rest = 0;
    for (; k >= 3; k -= 3)
        rest |= __fpb_div_small(x, 125) != 0;
    for (; k > 0; k--)
        rest |= __fpb_div_small(x, 5) != 0;
    return rest;
}

/* Counts up to the highest set bit: two words with 5 on top give 16 + 3 = 19. Zero has 0 bits. */
int __fpb_bits(const FpBig *x)
{
    unsigned top;
    int n = 0;
    if (!x->n)
        return 0;
    for (top = x->w[x->n - 1]; top; top >>= 1)
        n++;
    return 16 * (x->n - 1) + n;
}

static unsigned word_at(const FpBig *x, long k)
{
    return k >= 0 && k < x->n ? x->w[(int)k] : 0;
}

unsigned __fpb_bits16(const FpBig *x, long i)
{
    /* Rounds i / 16 down for negative i as well: i = -1 gives k = -1 and r = 15, so bit 0 of x
       lands in bit 1 of the result. */
    long k = i >= 0 ? i >> 4 : -((15 - i) >> 4);
    int r = (int)(i - 16 * k);
    unsigned v = word_at(x, k) >> r;
    /* With r = 0 the second shift would be by 16, the full word width, which C leaves undefined. */
    if (r)
        v |= word_at(x, k + 1) << (16 - r);
    return v;
}

int __fpb_any_below(const FpBig *x, long i)
{
    int k;
    if (i <= 0)
        return 0;
    for (k = 0; k < x->n && 16L * (k + 1) <= i; k++)
        if (x->w[k])
            return 1;
    /* Tests the partly covered word: for i = 20 the loop checks word 0 and the mask here is 15,
       bits 16 to 19. */
    return k < x->n && (x->w[k] & ((1u << (int)(i & 15)) - 1)) != 0;
}

void __fpb_shift_left(FpBig *x, int bits)
{
    int words = bits >> 4, rest = bits & 15, i;
    /* When the result and its spare top word would not fit in FPB_WORDS, x is left unchanged. */
    if (!x->n || bits <= 0 || x->n + words >= FPB_WORDS)
        return;
    /* The spare word receives the bits pushed out of the old top word; trim drops it if it stays
       0. */
    x->w[x->n] = 0;
    /* Runs from the top down, since the words move up within the same array and must be read
       before they are overwritten. */
    for (i = x->n; i >= 0; i--) {
        unsigned v = x->w[i] << rest;
        if (rest && i > 0)
            v |= x->w[i - 1] >> (16 - rest);
        x->w[i + words] = v;
    }
    for (i = 0; i < words; i++)
        x->w[i] = 0;
    x->n += words + 1;
    trim(x);
}

int __fpb_shift_right(FpBig *x, int bits)
{
    int words = bits >> 4, rest = bits & 15, i, lost;
    if (bits <= 0)
        return 0;
    /* Must come before the loop, which overwrites the low words being tested. */
    lost = __fpb_any_below(x, bits);
    if (words >= x->n) {
        x->n = 0;
        return lost;
    }
    for (i = 0; i + words < x->n; i++) {
        unsigned v = x->w[i + words] >> rest;
        if (rest && i + words + 1 < x->n)
            v |= x->w[i + words + 1] << (16 - rest);
        x->w[i] = v;
    }
    x->n -= words;
    trim(x);
    return lost;
}

/* Whether a >= b. */
static int at_least(const FpBig *a, const FpBig *b)
{
    const unsigned *p, *q;
    /* Without leading zero words, the longer number is the larger. */
    if (a->n != b->n)
        return a->n > b->n;
    for (p = a->w + a->n, q = b->w + b->n; p > a->w;) {
        p--;
        q--;
        if (*p != *q)
            return *p > *q;
    }
    return 1;
}

/* a -= b, a >= b. */
static void subtract(FpBig *a, const FpBig *b)
{
    unsigned borrow = 0;
    unsigned *p = a->w, *end = a->w + b->n;
    const unsigned *q = b->w;
    for (; p < end; p++, q++) {
        /* If *q is 0xFFFF and a borrow is due, y wraps to 0. Then y < borrow keeps the borrow and
           leaves *p as it is, which equals subtracting 65536. */
        unsigned y = *q + borrow;
        borrow = y < borrow || *p < y;
        *p -= y;
    }
    /* The borrow goes on through zero words above b's length and ends at the first non-zero one. */
    for (end = a->w + a->n; borrow && p < end; p++)
        borrow = (*p)-- == 0;
    trim(a);
}

/* x <<= 1. */
static void double_it(FpBig *x)
{
    unsigned carry = 0;
    unsigned *p = x->w, *end = x->w + x->n;
    for (; p < end; p++) {
        unsigned top = *p >> 15;
        *p = (*p << 1) | carry;
        carry = top;
    }
    if (carry)
        x->w[x->n++] = 1;
}

/* Shift and subtract, one quotient bit at a time: the remainder doubles
   instead of the divisor halving, so that both keep their length. */
void __fpb_divide(FpBig *num, FpBig *den, FpBig *q)
{
    /* The difference in bit lengths is the highest place a quotient bit can have. If it is
       negative, q is 0 and num is already the remainder. */
    int t = __fpb_bits(num) - __fpb_bits(den), i;
    q->n = t >= 0 ? (t >> 4) + 1 : 0;
    for (i = 0; i < q->n; i++)
        q->w[i] = 0;
    if (t < 0)
        return;
    /* Once den has the bit length of num, num < 2 * den holds, and each step keeps it so; one
       subtraction per bit is enough. For 13 / 3, t is 2 and den 12: bit 2 is set, 1 remains,
       doubles to 2 and then 4, and shifting back by 2 gives quotient 4, remainder 1. */
    __fpb_shift_left(den, t);
    for (i = t;; i--) {
        if (at_least(num, den)) {
            subtract(num, den);
            q->w[i >> 4] |= 1u << (i & 15);
        }
        /* A zero remainder ends the loop early; the lower quotient bits were cleared beforehand. */
        if (!i || !num->n)
            break;
        double_it(num);
    }
    /* The remainder was doubled t times. */
    __fpb_shift_right(num, t - i);
    /* The highest quotient bit may have stayed 0, leaving an empty top word. */
    trim(q);
}
