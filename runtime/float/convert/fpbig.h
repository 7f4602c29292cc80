/* Big non-negative integers for the decimal conversions of doubles, in
   16-bit words, with multiplications and divisions by factors below 256
   done a byte at a time so that every step fits the machine's 16-bit
   arithmetic. Internal to the runtime (hence the reserved names). */
#ifndef FPBIG_H
#define FPBIG_H

/* The largest number needed: a 800-digit decimal significand shifted to
   give a 66-bit quotient by 5^1124 (2676 bits). */
#define FPB_WORDS 172

typedef struct {
    unsigned w[FPB_WORDS]; /* least significant first */
    int n;                 /* words in use; w[n - 1] is not 0 */
} FpBig;

/* Work areas shared by __fp_format and __fp_parse, which never run at the
   same time. */
extern FpBig __fpb_work[3];

void __fpb_set(FpBig *x, unsigned v);
/* x = x * f + add, with f and add at most 255. */
void __fpb_mul_add(FpBig *x, unsigned f, unsigned add);
/* x *= 5^k, or 10^k. */
void __fpb_mul_pow5(FpBig *x, long k);
void __fpb_mul_pow10(FpBig *x, long k);
/* x /= d (d at most 255); returns the remainder. */
unsigned __fpb_div_small(FpBig *x, unsigned d);
/* x = floor(x / 5^k); returns whether the division left a remainder. A
   pass per factor 125: for small k only. */
int __fpb_div_pow5(FpBig *x, long k);
int __fpb_bits(const FpBig *x);
/* The 16 bits of x from bit i up (bits outside x are 0). */
unsigned __fpb_bits16(const FpBig *x, long i);
/* Whether any bit of x below bit i is set. */
int __fpb_any_below(const FpBig *x, long i);
void __fpb_shift_left(FpBig *x, int bits);
/* x >>= bits; returns whether a set bit was shifted out. */
int __fpb_shift_right(FpBig *x, int bits);
/* q = num / den and num = the remainder; den is destroyed. */
void __fpb_divide(FpBig *num, FpBig *den, FpBig *q);

#endif
