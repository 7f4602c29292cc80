/* Constants of the math functions, written by gen_tables.py (the
   definitions are there); do not edit. */
#ifndef FMCONST_H
#define FMCONST_H

/* ln 2 to 42 bits: k * FM_LN2_HI is exact for |k| < 2^11 */
#define FM_LN2_HI 0.6931471805598903

/* ln 2 - FM_LN2_HI */
#define FM_LN2_LO 5.497923018708371e-14

/* ln 2 / 32 to 36 bits: n * FM_LN2_32_HI is exact for |n| < 2^17 */
#define FM_LN2_32_HI 0.021660849392446835

/* ln 2 / 32 - FM_LN2_32_HI */
#define FM_LN2_32_LO 5.145609244655338e-14

/* 32 / ln 2 */
#define FM_INV_LN2_32 46.16624130844683

/* pi/2 to 33 bits: n * FM_PIO2_1 is exact for |n| < 2^20 */
#define FM_PIO2_1 1.5707963267341256

/* the next 33 bits of pi/2 */
#define FM_PIO2_2 6.077100506303966e-11

/* the rest of pi/2 */
#define FM_PIO2_3 2.0222662487959506e-21

/* pi/2 as a double-double: hi */
#define FM_PIO2_HI 1.5707963267948966

/* pi/2: lo */
#define FM_PIO2_LO 6.123233995736766e-17

/* pi as a double-double: hi */
#define FM_PI_HI 3.141592653589793

/* pi: lo */
#define FM_PI_LO 1.2246467991473532e-16

/* pi/4 as a double-double: hi */
#define FM_PIO4_HI 0.7853981633974483

/* pi/4: lo */
#define FM_PIO4_LO 3.061616997868383e-17

/* log10(e) as a double-double: hi */
#define FM_LOG10E_HI 0.4342944819032518

/* log10(e): lo */
#define FM_LOG10E_LO 1.098319650216765e-17

/* 2/pi */
#define FM_TWO_OVER_PI 0.6366197723675814

#endif
