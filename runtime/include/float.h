/* Characteristics of the floating types: IEEE 754 single and double;
   long double is double. */
#ifndef _FLOAT_H
#define _FLOAT_H

/* Describes float and double as binary formats and makes the long double limits aliases of the
   double ones, so the two sets cannot drift apart. */
#define FLT_RADIX 2
#define FLT_ROUNDS 1

/* The count includes the implied leading 1. FLT_DIG follows from the other 23 bits: 23 * 0.30103
   is 6.92, cut to 6. */
#define FLT_MANT_DIG 24
#define FLT_DIG 6
/* Exponents are for a fraction in [0.5, 1), so FLT_MIN is 2 to the -126, not -125. */
#define FLT_MIN_EXP (-125)
#define FLT_MIN_10_EXP (-37)
#define FLT_MAX_EXP 128
#define FLT_MAX_10_EXP 38
#define FLT_MAX 3.40282347e+38F
#define FLT_EPSILON 1.19209290e-07F
#define FLT_MIN 1.17549435e-38F

#define DBL_MANT_DIG 53
#define DBL_DIG 15
#define DBL_MIN_EXP (-1021)
#define DBL_MIN_10_EXP (-307)
#define DBL_MAX_EXP 1024
#define DBL_MAX_10_EXP 308
#define DBL_MAX 1.7976931348623157e+308
#define DBL_EPSILON 2.2204460492503131e-16
#define DBL_MIN 2.2250738585072014e-308

#define LDBL_MANT_DIG DBL_MANT_DIG
#define LDBL_DIG DBL_DIG
#define LDBL_MIN_EXP DBL_MIN_EXP
#define LDBL_MIN_10_EXP DBL_MIN_10_EXP
#define LDBL_MAX_EXP DBL_MAX_EXP
#define LDBL_MAX_10_EXP DBL_MAX_10_EXP
#define LDBL_MAX DBL_MAX
#define LDBL_EPSILON DBL_EPSILON
#define LDBL_MIN DBL_MIN

#endif
