/* Integer types of given widths and their limits. The 64-bit types are
   long long, a type of C99: they are declared in the C99 dialect only. */
#ifndef _STDINT_H
#define _STDINT_H

/* Maps each width to a base type (char 8, int 16, long 32, long long 64) and builds the least and
   fast types, limits and constant macros on the same choice. Two switches change the result:
   _FAR_DATA sets the size of intptr_t, and the C99 dialect sets that of intmax_t. The format
   strings of <inttypes.h> repeat these choices and must change with them. */
typedef signed char int8_t;
typedef unsigned char uint8_t;
typedef int int16_t;
typedef unsigned int uint16_t;
typedef long int32_t;
typedef unsigned long uint32_t;

typedef signed char int_least8_t;
typedef unsigned char uint_least8_t;
typedef int int_least16_t;
typedef unsigned int uint_least16_t;
typedef long int_least32_t;
typedef unsigned long uint_least32_t;

/* The fast types are as narrow as the exact ones, so a uint_fast8_t counter wraps from 255 to 0. */
typedef signed char int_fast8_t;
typedef unsigned char uint_fast8_t;
typedef int int_fast16_t;
typedef unsigned int uint_fast16_t;
typedef long int_fast32_t;
typedef unsigned long uint_fast32_t;

/* Data pointers are 4 bytes when data is far (compact, large). */
#ifdef _FAR_DATA
typedef long intptr_t;
typedef unsigned long uintptr_t;
/* INT32_MIN is defined further down, which is enough because it is expanded only where INTPTR_MIN
   is used. */
#define INTPTR_MIN INT32_MIN
#define INTPTR_MAX INT32_MAX
#define UINTPTR_MAX UINT32_MAX
#else
/* Holds a near pointer's offset only; a far pointer put in it would lose its segment. */
typedef int intptr_t;
typedef unsigned int uintptr_t;
#define INTPTR_MIN INT16_MIN
#define INTPTR_MAX INT16_MAX
#define UINTPTR_MAX UINT16_MAX
#endif

#if __STDC_VERSION__ >= 199901L
typedef long long int64_t;
typedef unsigned long long uint64_t;
typedef long long int_least64_t;
typedef unsigned long long uint_least64_t;
typedef long long int_fast64_t;
typedef unsigned long long uint_fast64_t;
typedef long long intmax_t;
typedef unsigned long long uintmax_t;
#else
/* The width of intmax_t depends on the dialect, so code compiled as C89 passes 4 bytes where code
   compiled as C99 expects 8. */
typedef long intmax_t;
typedef unsigned long uintmax_t;
#endif

#define INT8_MIN (-128)
#define INT8_MAX 127
#define UINT8_MAX 255
#define INT16_MIN (-32767 - 1)
#define INT16_MAX 32767
#define UINT16_MAX 65535U
#define INT32_MIN (-2147483647L - 1)
#define INT32_MAX 2147483647L
#define UINT32_MAX 4294967295UL
/* Written as a difference because 9223372036854775808 fits no signed type. */
#define INT64_MIN (-9223372036854775807LL - 1)
#define INT64_MAX 9223372036854775807LL
#define UINT64_MAX 18446744073709551615ULL

#define INT_LEAST8_MIN INT8_MIN
#define INT_LEAST8_MAX INT8_MAX
#define UINT_LEAST8_MAX UINT8_MAX
#define INT_LEAST16_MIN INT16_MIN
#define INT_LEAST16_MAX INT16_MAX
#define UINT_LEAST16_MAX UINT16_MAX
#define INT_LEAST32_MIN INT32_MIN
#define INT_LEAST32_MAX INT32_MAX
#define UINT_LEAST32_MAX UINT32_MAX
#define INT_LEAST64_MIN INT64_MIN
#define INT_LEAST64_MAX INT64_MAX
#define UINT_LEAST64_MAX UINT64_MAX

#define INT_FAST8_MIN INT8_MIN
#define INT_FAST8_MAX INT8_MAX
#define UINT_FAST8_MAX UINT8_MAX
#define INT_FAST16_MIN INT16_MIN
#define INT_FAST16_MAX INT16_MAX
#define UINT_FAST16_MAX UINT16_MAX
#define INT_FAST32_MIN INT32_MIN
#define INT_FAST32_MAX INT32_MAX
#define UINT_FAST32_MAX UINT32_MAX
#define INT_FAST64_MIN INT64_MIN
#define INT_FAST64_MAX INT64_MAX
#define UINT_FAST64_MAX UINT64_MAX

#if __STDC_VERSION__ >= 199901L
#define INTMAX_MIN INT64_MIN
#define INTMAX_MAX INT64_MAX
#define UINTMAX_MAX UINT64_MAX
#else
#define INTMAX_MIN INT32_MIN
#define INTMAX_MAX INT32_MAX
#define UINTMAX_MAX UINT32_MAX
#endif

/* These stay 16 bits even when data is far, unlike the INTPTR limits. */
#define PTRDIFF_MIN INT16_MIN
#define PTRDIFF_MAX INT16_MAX
#define SIZE_MAX UINT16_MAX
#define SIG_ATOMIC_MIN INT16_MIN
#define SIG_ATOMIC_MAX INT16_MAX
#define WCHAR_MIN 0
#define WCHAR_MAX UINT16_MAX

#define INT8_C(v) (v)
#define UINT8_C(v) (v##U)
#define INT16_C(v) (v)
#define UINT16_C(v) (v##U)
/* The suffix is pasted on before v is expanded, so v must be a bare literal, not a macro's name.
   INT32_C(40) is 40L, and multiplied by 1000 it gives 40000, which an int could not hold. */
#define INT32_C(v) (v##L)
#define UINT32_C(v) (v##UL)
#define INT64_C(v) (v##LL)
#define UINT64_C(v) (v##ULL)
#if __STDC_VERSION__ >= 199901L
/* The suffix must match the type chosen for intmax_t above. */
#define INTMAX_C(v) (v##LL)
#define UINTMAX_C(v) (v##ULL)
#else
#define INTMAX_C(v) (v##L)
#define UINTMAX_C(v) (v##UL)
#endif

#endif
