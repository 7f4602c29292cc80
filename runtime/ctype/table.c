/* Character classes of the "C" locale, indexed by the character + 1 (so
 that EOF has an entry): U upper, L lower, D digit, S space, P punctuation,
 C control, X hexadecimal digit, B the blank. Bytes 128-255 are in no class. */
#include <ctype.h>

#define U _C_UPPER
#define L _C_LOWER
#define D _C_DIGIT
#define S _C_SPACE
#define P _C_PUNCT
#define C _C_CNTRL
#define X _C_XDIGIT
#define B _C_BLANK

const unsigned char __ctype[257] = {
    0, /* EOF */
    C, C, C, C,  /* 00-03 */
    C, C, C, C,  /* 04-07 */
    C, S|C, S|C, S|C,  /* 08-0B */
    S|C, S|C, C, C,  /* 0C-0F */
    C, C, C, C,  /* 10-13 */
    C, C, C, C,  /* 14-17 */
    C, C, C, C,  /* 18-1B */
    C, C, C, C,  /* 1C-1F */
    S|B, P, P, P,  /* 20-23 */
    P, P, P, P,  /* 24-27 */
    P, P, P, P,  /* 28-2B */
    P, P, P, P,  /* 2C-2F */
    D|X, D|X, D|X, D|X,  /* 30-33 */
    D|X, D|X, D|X, D|X,  /* 34-37 */
    D|X, D|X, P, P,  /* 38-3B */
    P, P, P, P,  /* 3C-3F */
    P, U|X, U|X, U|X,  /* 40-43 */
    U|X, U|X, U|X, U,  /* 44-47 */
    U, U, U, U,  /* 48-4B */
    U, U, U, U,  /* 4C-4F */
    U, U, U, U,  /* 50-53 */
    U, U, U, U,  /* 54-57 */
    U, U, U, P,  /* 58-5B */
    P, P, P, P,  /* 5C-5F */
    P, L|X, L|X, L|X,  /* 60-63 */
    L|X, L|X, L|X, L,  /* 64-67 */
    L, L, L, L,  /* 68-6B */
    L, L, L, L,  /* 6C-6F */
    L, L, L, L,  /* 70-73 */
    L, L, L, L,  /* 74-77 */
    L, L, L, P,  /* 78-7B */
    P, P, P, C,  /* 7C-7F */
    0, 0, 0, 0, 0, 0, 0, 0,  /* 80-87 */
    0, 0, 0, 0, 0, 0, 0, 0,  /* 88-8F */
    0, 0, 0, 0, 0, 0, 0, 0,  /* 90-97 */
    0, 0, 0, 0, 0, 0, 0, 0,  /* 98-9F */
    0, 0, 0, 0, 0, 0, 0, 0,  /* A0-A7 */
    0, 0, 0, 0, 0, 0, 0, 0,  /* A8-AF */
    0, 0, 0, 0, 0, 0, 0, 0,  /* B0-B7 */
    0, 0, 0, 0, 0, 0, 0, 0,  /* B8-BF */
    0, 0, 0, 0, 0, 0, 0, 0,  /* C0-C7 */
    0, 0, 0, 0, 0, 0, 0, 0,  /* C8-CF */
    0, 0, 0, 0, 0, 0, 0, 0,  /* D0-D7 */
    0, 0, 0, 0, 0, 0, 0, 0,  /* D8-DF */
    0, 0, 0, 0, 0, 0, 0, 0,  /* E0-E7 */
    0, 0, 0, 0, 0, 0, 0, 0,  /* E8-EF */
    0, 0, 0, 0, 0, 0, 0, 0,  /* F0-F7 */
    0, 0, 0, 0, 0, 0, 0, 0,  /* F8-FF */
};
