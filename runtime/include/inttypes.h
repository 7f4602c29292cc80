/* Conversions of the integer types of <stdint.h>: the printf and scanf
   length modifiers of each (PRI and SCN macros), and the functions on
   intmax_t. The 64-bit and intmax_t parts are those of the C99 dialect. */
#ifndef _INTTYPES_H
#define _INTTYPES_H

#include <_call.h>

#include <stdint.h>

/* int8_t and int16_t print as int (they are passed as one), int32_t as a
   long, int64_t as a long long. */
#define PRId8 "d"
/* The strings hold no percent sign, so that flags and widths can come before them: "%5" PRIi8
   joins to "%5i". */
#define PRIi8 "i"
#define PRIo8 "o"
#define PRIu8 "u"
/* A negative int8_t is widened to a 16-bit int on the way in, so -1 prints as ffff; cast it to
   uint8_t to get ff. */
#define PRIx8 "x"
#define PRIX8 "X"
#define PRId16 "d"
#define PRIi16 "i"
#define PRIo16 "o"
#define PRIu16 "u"
#define PRIx16 "x"
#define PRIX16 "X"
/* The l is needed because int is 16 bits. Without it printf would take 2 of the argument's 4 bytes
   and read the arguments after it from the wrong place. */
#define PRId32 "ld"
#define PRIi32 "li"
#define PRIo32 "lo"
#define PRIu32 "lu"
#define PRIx32 "lx"
#define PRIX32 "lX"
/* The 64-bit strings are defined in both dialects, although <stdint.h> declares int64_t in C99
   only, so their presence does not show that the type exists. */
#define PRId64 "lld"
#define PRIi64 "lli"
#define PRIo64 "llo"
#define PRIu64 "llu"
#define PRIx64 "llx"
#define PRIX64 "llX"

/* The least types have the same base types as the exact ones in <stdint.h>, so they can share
   their strings. A type changed there needs its alias changed here. */
#define PRIdLEAST8 PRId8
#define PRIiLEAST8 PRIi8
#define PRIoLEAST8 PRIo8
#define PRIuLEAST8 PRIu8
#define PRIxLEAST8 PRIx8
#define PRIXLEAST8 PRIX8
#define PRIdLEAST16 PRId16
#define PRIiLEAST16 PRIi16
#define PRIoLEAST16 PRIo16
#define PRIuLEAST16 PRIu16
#define PRIxLEAST16 PRIx16
#define PRIXLEAST16 PRIX16
#define PRIdLEAST32 PRId32
#define PRIiLEAST32 PRIi32
#define PRIoLEAST32 PRIo32
#define PRIuLEAST32 PRIu32
#define PRIxLEAST32 PRIx32
#define PRIXLEAST32 PRIX32
#define PRIdLEAST64 PRId64
#define PRIiLEAST64 PRIi64
#define PRIoLEAST64 PRIo64
#define PRIuLEAST64 PRIu64
#define PRIxLEAST64 PRIx64
#define PRIXLEAST64 PRIX64

/* The fast types are not widened either: int_fast8_t is a signed char. */
#define PRIdFAST8 PRId8
#define PRIiFAST8 PRIi8
#define PRIoFAST8 PRIo8
#define PRIuFAST8 PRIu8
#define PRIxFAST8 PRIx8
#define PRIXFAST8 PRIX8
#define PRIdFAST16 PRId16
#define PRIiFAST16 PRIi16
#define PRIoFAST16 PRIo16
#define PRIuFAST16 PRIu16
#define PRIxFAST16 PRIx16
#define PRIXFAST16 PRIX16
#define PRIdFAST32 PRId32
#define PRIiFAST32 PRIi32
#define PRIoFAST32 PRIo32
#define PRIuFAST32 PRIu32
#define PRIxFAST32 PRIx32
#define PRIXFAST32 PRIX32
#define PRIdFAST64 PRId64
#define PRIiFAST64 PRIi64
#define PRIoFAST64 PRIo64
#define PRIuFAST64 PRIu64
#define PRIxFAST64 PRIx64
#define PRIXFAST64 PRIX64

/* intmax_t is a long long in the C99 dialect, a long in the C89 one. */
#if __STDC_VERSION__ >= 199901L
#define PRIdMAX PRId64
#define PRIiMAX PRIi64
#define PRIoMAX PRIo64
#define PRIuMAX PRIu64
#define PRIxMAX PRIx64
#define PRIXMAX PRIX64
/* The SCN names are defined further down. This works because a macro's body is expanded where it
   is used, not where it is defined. */
#define SCNdMAX SCNd64
#define SCNiMAX SCNi64
#define SCNoMAX SCNo64
#define SCNuMAX SCNu64
#define SCNxMAX SCNx64
#else
/* Here intmax_t is 4 bytes, so "lld" would make printf read 4 bytes too many. */
#define PRIdMAX PRId32
#define PRIiMAX PRIi32
#define PRIoMAX PRIo32
#define PRIuMAX PRIu32
#define PRIxMAX PRIx32
#define PRIXMAX PRIX32
#define SCNdMAX SCNd32
#define SCNiMAX SCNi32
#define SCNoMAX SCNo32
#define SCNuMAX SCNu32
#define SCNxMAX SCNx32
#endif

/* Pointers are 4 bytes (intptr_t a long) when data is far. */
#ifdef _FAR_DATA
#define PRIdPTR PRId32
#define PRIiPTR PRIi32
#define PRIoPTR PRIo32
#define PRIuPTR PRIu32
#define PRIxPTR PRIx32
#define PRIXPTR PRIX32
#else
/* A near pointer is a 2-byte offset, and intptr_t is an int. */
#define PRIdPTR PRId16
#define PRIiPTR PRIi16
#define PRIoPTR PRIo16
#define PRIuPTR PRIu16
#define PRIxPTR PRIx16
#define PRIXPTR PRIX16
#endif

/* scanf stores at the size itself: hh for 8 bits, none for 16 (int). */
#define SCNd8 "hhd"
/* Unlike d, which reads decimal only, i takes the base from the input's prefix: 0x10 gives 16, 010
   gives 8 and 10 gives 10. */
#define SCNi8 "hhi"
#define SCNo8 "hho"
#define SCNu8 "hhu"
#define SCNx8 "hhx"
/* Without a modifier scanf stores 2 bytes. Used on an int8_t it would also overwrite the byte
   after it. */
#define SCNd16 "d"
#define SCNi16 "i"
#define SCNo16 "o"
#define SCNu16 "u"
#define SCNx16 "x"
#define SCNd32 "ld"
#define SCNi32 "li"
#define SCNo32 "lo"
#define SCNu32 "lu"
#define SCNx32 "lx"
#define SCNd64 "lld"
#define SCNi64 "lli"
#define SCNo64 "llo"
#define SCNu64 "llu"
#define SCNx64 "llx"

#define SCNdLEAST8 SCNd8
#define SCNiLEAST8 SCNi8
#define SCNoLEAST8 SCNo8
#define SCNuLEAST8 SCNu8
#define SCNxLEAST8 SCNx8
#define SCNdLEAST16 SCNd16
#define SCNiLEAST16 SCNi16
#define SCNoLEAST16 SCNo16
#define SCNuLEAST16 SCNu16
#define SCNxLEAST16 SCNx16
#define SCNdLEAST32 SCNd32
#define SCNiLEAST32 SCNi32
#define SCNoLEAST32 SCNo32
#define SCNuLEAST32 SCNu32
#define SCNxLEAST32 SCNx32
#define SCNdLEAST64 SCNd64
#define SCNiLEAST64 SCNi64
#define SCNoLEAST64 SCNo64
#define SCNuLEAST64 SCNu64
#define SCNxLEAST64 SCNx64

/* The hh form is right only while int_fast8_t is one byte; in a wider type it would leave the
   upper byte unset. */
#define SCNdFAST8 SCNd8
#define SCNiFAST8 SCNi8
#define SCNoFAST8 SCNo8
#define SCNuFAST8 SCNu8
#define SCNxFAST8 SCNx8
#define SCNdFAST16 SCNd16
#define SCNiFAST16 SCNi16
#define SCNoFAST16 SCNo16
#define SCNuFAST16 SCNu16
#define SCNxFAST16 SCNx16
#define SCNdFAST32 SCNd32
#define SCNiFAST32 SCNi32
#define SCNoFAST32 SCNo32
#define SCNuFAST32 SCNu32
#define SCNxFAST32 SCNx32
#define SCNdFAST64 SCNd64
#define SCNiFAST64 SCNi64
#define SCNoFAST64 SCNo64
#define SCNuFAST64 SCNu64
#define SCNxFAST64 SCNx64

#ifdef _FAR_DATA
/* This choice must follow the same _FAR_DATA test as intptr_t in <stdint.h>: an l form given a
   2-byte intptr_t would overwrite the 2 bytes after it. */
#define SCNdPTR SCNd32
#define SCNiPTR SCNi32
#define SCNoPTR SCNo32
#define SCNuPTR SCNu32
#define SCNxPTR SCNx32
#else
#define SCNdPTR SCNd16
#define SCNiPTR SCNi16
#define SCNoPTR SCNo16
#define SCNuPTR SCNu16
#define SCNxPTR SCNx16
#endif

#if __STDC_VERSION__ >= 199901L
/* Both results of one division, returned by value. The quotient is cut toward zero and the
   remainder takes the numerator's sign: -7 by 2 gives -3 and -1. */
typedef struct {
    intmax_t quot;
    intmax_t rem;
} imaxdiv_t;

/* INTMAX_MIN has no positive counterpart in the type, so x must be above it. */
intmax_t _KCDECL imaxabs(intmax_t x);
imaxdiv_t _KCDECL imaxdiv(intmax_t numerator, intmax_t denominator);
intmax_t _KCDECL strtoimax(const char *s, char **end, int base);
uintmax_t _KCDECL strtoumax(const char *s, char **end, int base);
#endif

#endif
