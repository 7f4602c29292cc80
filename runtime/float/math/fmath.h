/* Internals of the math functions. They are written in C with double
   arithmetic only (compiled once for the coprocessor and once for the
   emulator) and bit operations on the double's four little-endian words.
   Where one rounding per operation is not accurate enough, values are
   carried as double-doubles (hi + lo, |lo| at most half an ulp of hi).

   NaNs are recognised by their bits, and signs are set with bit operations:
   the compiler computes -x as 0 - x, which loses the sign of a zero. */
#ifndef FMATH_H
#define FMATH_H

#include "fmconst.h"

extern int errno;
#ifndef EDOM
#define EDOM 33
#define ERANGE 34
#endif

/* The words of a double (an lvalue); word 3 holds the sign, the biased
   exponent and the top 4 fraction bits. */
#define FM_WORD(x, i) (((unsigned *)&(x))[i])
#define FM_HIGH(x) FM_WORD(x, 3)
#define FM_SIGN 0x8000u
#define FM_EXPONENT 0x7FF0u
/* The biased exponent of a double. */
#define FM_BIASED(x) ((int)((FM_HIGH(x) >> 4) & 0x7FF))

/* The C89 functions, as <math.h> declares them. */
double acos(double x);
double asin(double x);
double atan(double x);
double atan2(double y, double x);
double cos(double x);
double sin(double x);
double tan(double x);
double cosh(double x);
double sinh(double x);
double tanh(double x);
double exp(double x);
double frexp(double value, int *exp);
double ldexp(double x, int exp);
double log(double x);
double log10(double x);
double modf(double value, double *iptr);
double pow(double x, double y);
double sqrt(double x);
double ceil(double x);
double fabs(double x);
double floor(double x);
double fmod(double x, double y);

typedef struct {
    double hi, lo;
} FmDD;

/* Bits. */
double __fm_make(unsigned w3, unsigned w2, unsigned w1, unsigned w0);
int __fm_is_nan(double x);
int __fm_is_inf(double x);
double __fm_with_sign(double x, unsigned sign);
double __fm_huge(unsigned sign);
double __fm_nan(void);
/* x * 2^n, correctly rounded, with no errno. */
double __fm_scale(double x, int n);
/* Whether x (finite) is an integer, and whether an odd one. */
int __fm_is_integer(double x);
int __fm_is_odd(double x);

/* Double-double arithmetic: exact sums and products of doubles, and the
   operations on double-doubles. */
void __fm_two_sum(FmDD *r, double a, double b);
void __fm_fast_two_sum(FmDD *r, double a, double b);
void __fm_two_prod(FmDD *r, double a, double b);
void __fm_dd_add(FmDD *r, const FmDD *a, const FmDD *b);
void __fm_dd_mul(FmDD *r, const FmDD *a, const FmDD *b);
void __fm_dd_div(FmDD *r, const FmDD *a, const FmDD *b);
void __fm_dd_sqrt(FmDD *r, const FmDD *a);

/* e^(z + zlo) = r * 2^scale for |z| up to about 750, with r near 1. */
int __fm_exp_dd(FmDD *r, double z, double zlo);
/* r * 2^scale as a double, with ERANGE when it overflows or becomes 0. */
double __fm_exp_result(const FmDD *r, int scale);
/* ln x for a positive finite x, to about 2^-68 relative. */
void __fm_log_dd(FmDD *r, double x);
/* x = n * pi/2 + r with |r| <= pi/4 (about); returns n mod 4. x finite. */
int __fm_reduce(FmDD *r, double x);
void __fm_sin_dd(FmDD *s, const FmDD *r);
void __fm_cos_dd(FmDD *c, const FmDD *r);
/* atan t for t >= 0 (t.hi may be infinite). */
void __fm_atan_dd(FmDD *r, const FmDD *t);

/* The correctly rounded square root (8087 instruction or emulated). */
void _fp_sqrt(double *r, const double *x);

extern const double __fm_exp2_table[64];
extern const double __fm_log_table[96];
extern const double __fm_atan_table[18];
extern const unsigned char __fm_two_over_pi[160];
/* Taylor coefficients, lowest degree first (see gen_tables.py). */
extern const double __fm_exp_series[5];
extern const double __fm_sinh_series[8];
extern const double __fm_cosh_series[8];
extern const double __fm_sin_series[9];
extern const double __fm_cos_series[9];
extern const double __fm_atan_series[8];
extern const double __fm_log_series[12];

/* c[0] + c[1] z + ... + c[n-1] z^(n-1). */
double __fm_horner(double z, const double *c, int n);

#endif
