/* The 64-bit parts of the library over tables and generated values: printf
   with ll, j, hh, z and t (every flag, width and precision), scanf with
   them, strtoll, strtoull, atoll, llabs, lldiv, the functions of
   <inttypes.h> and its PRI and SCN macros: the same results as the host's. */
#include <errno.h>
#include <inttypes.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "pinned.h"

/* Prints, parses and scans 64-bit values and writes every result to a transcript. The printing
   pass combines these three tables with each conversion and size; the parsing pass runs fixed
   texts through several bases, then generated values through text and division; the scanning pass
   reads back formatted values. All passes draw from one generator sequence, so adding, removing or
   reordering a draw changes the generated values in all later output. */
static const char *const flags[] = {"", "-", "+", " ", "#", "0", "-+", "+0", "#0", "-#"};
static const char *const widths[] = {"", "1", "12", "25", "*"};
static const char *const precisions[] = {"", ".", ".0", ".5", ".22", ".*"};

/* A 64-bit value, biased toward small, extreme and word-sized ones. */
static unsigned long long next64(void)
{
    unsigned long long high = next32();
    unsigned long long v = high << 32 | next32();
    switch (next_below(8)) {
    /* The cast to int lets the subtraction go below zero, and widening through long long keeps the
       sign: -3 becomes 0xFFFFFFFFFFFFFFFD. */
    case 0: return (unsigned long long)(long long)((int)next_below(21) - 10);
    case 1: return next_below(2) ? 0x7FFFFFFFFFFFFFFFULL : 0x8000000000000000ULL;
    case 2: return next_below(2) ? 0xFFFFFFFFFFFFFFFFULL : 0;
    case 3: return v >> next_below(64);
    case 4: return (unsigned long long)(long long)next_long();
    default: return v;
    }
}

/* One conversion of a generated value, with the '*' arguments the format
   takes. */
static void one(const char *flag, const char *width, const char *precision, const char *size, char conversion)
{
    char format[32], out[128];
    /* Both are drawn even when the format has no '*', so the sequence does not depend on it.
       Either can be negative: a negative width means left-justify, a negative precision counts as
       none given. */
    int n, star_w = (int)next_below(30) - 4, star_p = (int)next_below(25) - 2;
    int stars = (*width == '*') + (*precision == '.' && precision[1] == '*');
    unsigned long long v = next64();
    sprintf(format, "[%%%s%s%s%s%c]", flag, width, precision, size, conversion);
    /* The '*' values must precede v and match the stars in number, hence the three calls below;
       "%*.*lld" takes star_w, star_p, then v. */
    if (stars == 2)
        n = sprintf(out, format, star_w, star_p, v);
    else if (stars == 1)
        n = sprintf(out, format, *width == '*' ? star_w : star_p, v);
    else
        n = sprintf(out, format, v);
    printf("%s %d %s\n", format, n, out);
}

static void printing(void)
{
    static const char conversions[] = "diouxX";
    static const char *const sizes[] = {"ll", "j"};
    unsigned f, w, p, s, c;
    static long long count;
    static signed char small;
    for (f = 0; f < sizeof flags / sizeof flags[0]; f++)
        for (w = 0; w < sizeof widths / sizeof widths[0]; w++)
            for (p = 0; p < sizeof precisions / sizeof precisions[0]; p++)
                for (c = 0; c < 6; c++)
                    for (s = 0; s < 2; s++)
                        one(flags[f], widths[w], precisions[p], sizes[s], conversions[c]);
    /* The hh arguments arrive as int and are cut to a char before printing: 300 gives 44, 511
       gives 255 and -1 gives ff. */
    printf("[%hhd][%hhu][%hhx][%zu][%zx][%td][%tx]\n", 300, 511, -1, (size_t)65535u, (size_t)4095u, (ptrdiff_t)-7,
           (ptrdiff_t)0x7FFF);
    /* Zero with precision 0 prints no digits, but '#' with octal still forces one 0, and '#' with
       hex adds no 0x to zero. */
    printf("[%.0lld][%#.0llo][%#llx][%lld][%llu]\n", 0LL, 0ULL, 0ULL, LLONG_MIN, ULLONG_MAX);
    /* The counts are taken midway: 5 after the digits, 6 after the bar. */
    printf("12345%lln|%hhn", &count, &small);
    printf(" %lld %d\n", count, small);
    printf("%" PRId64 " %" PRIi64 " %" PRIo64 " %" PRIu64 " %" PRIx64 " %" PRIX64 "\n", INT64_MIN, INT64_MAX,
           UINT64_MAX, UINT64_MAX, (uint64_t)INT64_C(-2), UINT64_C(0xABCDEF0123456789));
    printf("%" PRId8 " %" PRIu16 " %" PRId32 " %" PRIx32 " %" PRIdMAX " %" PRIuMAX " %" PRIdFAST64 " %" PRIuLEAST64 "\n",
           (int8_t)-8, (uint16_t)65535u, INT32_MIN, UINT32_MAX, INTMAX_MIN, UINTMAX_MAX, INT_FAST64_MAX, UINT_LEAST64_MAX);
}

static const char *const texts[] = {
    "0", "-1", "  +42xyz", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
    "-9223372036854775809", "18446744073709551615", "18446744073709551616", "0x7FFFFFFFFFFFFFFF",
    "0xFFFFFFFFFFFFFFFF", "0x10000000000000000", "01777777777777777777777", "0777", "-0x", "zz", "",
    "\t 123456789012345678901234567890", "1010", "-",
};
static const int bases[] = {10, 0, 16, 8, 2, 36};

static void conversion(void)
{
    unsigned i, b;
    for (i = 0; i < sizeof texts / sizeof texts[0]; i++) {
        for (b = 0; b < sizeof bases / sizeof bases[0]; b++) {
            char *end;
            long long l;
            unsigned long long u;
            int e;
            /* A successful conversion leaves errno alone, so it is cleared before each call and
               tested before printf can change it. */
            errno = 0;
            l = strtoll(texts[i], &end, bases[b]);
            e = errno == ERANGE;
            printf("%u %d strtoll=%lld %d end=%d", i, bases[b], l, e, (int)(end - texts[i]));
            errno = 0;
            /* A minus sign negates in the unsigned type without a range error: "-1" gives
               18446744073709551615, while strtoll gives -1. */
            u = strtoull(texts[i], &end, bases[b]);
            e = errno == ERANGE;
            printf(" strtoull=%llu %d end=%d", u, e, (int)(end - texts[i]));
            printf(" imax=%" PRIdMAX " %" PRIuMAX "\n", strtoimax(texts[i], 0, bases[b]), strtoumax(texts[i], 0, bases[b]));
        }
        printf("%u atoll=%lld\n", i, atoll(texts[i]));
    }
    for (i = 0; i < 1500; i++) {
        long long a = (long long)next64(), c = (long long)next64();
        char text[32];
        if (c == 0)
            c = 3;
        /* This quotient would be 2^63, one more than a long long can hold. */
        if (a == LLONG_MIN && c == -1)
            c = 7;
        sprintf(text, "%lld", a);
        /* Skipping the minus sign yields the magnitude, which fits unsigned even for LLONG_MIN. */
        printf("%lld %llu", strtoll(text, 0, 10), strtoull(text + (*text == '-'), 0, 10));
        sprintf(text, "%#llx", (unsigned long long)a);
        printf(" %llu", strtoull(text, 0, 0));
        if (a != LLONG_MIN)
            printf(" %lld %" PRIdMAX, llabs(a), imaxabs(a));
        {
            lldiv_t d = lldiv(a, c);
            imaxdiv_t m = imaxdiv(a, c);
            printf(" %lld %lld %" PRIdMAX " %" PRIdMAX "\n", d.quot, d.rem, m.quot, m.rem);
        }
    }
}

static void scanning(void)
{
    unsigned i;
    long long a, b;
    unsigned long long u, x;
    signed char c;
    int n, got;
    int64_t s64;
    uint64_t u64;
    int8_t s8;
    intmax_t m;
    /* The result is 7, because %n stores the 89 characters consumed but is not counted as a
       conversion. x is written twice, so the hex field is what gets printed. */
    got = sscanf("-9223372036854775808 077 0x7fffffffffffffff 18446744073709551615 deadBEEF01234567 -300 12",
                 "%lld %lli %lli %llu %llx %hhd %jd%n", &a, &b, &x, &u, &x, &c, &m, &n);
    printf("%d %lld %lld %llu %llx %d %" PRIdMAX " %d\n", got, a, b, u, x, c, m, n);
    got = sscanf("-5 99 -7 123456789012", "%" SCNd64 " %" SCNu64 " %" SCNd8 " %" SCNdMAX, &s64, &u64, &s8, &m);
    printf("%d %" PRId64 " %" PRIu64 " %d %" PRIdMAX "\n", got, s64, u64, s8, m);
    /* The width stops the first field at 12345, %llu takes 678901234567890, and %llx fails on the
       x. The result is 2, and x and b still hold deadbeef01234567 and 63 from the first scan. */
    got = sscanf("12345678901234567890x 777", "%5lld%llu%llx %llo", &a, &u, &x, &b);
    printf("%d %lld %llu %llx %lld\n", got, a, u, x, b);
    for (i = 0; i < 1500; i++) {
        char text[64];
        long long v = (long long)next64();
        /* The longest text is 20 + 16 + 22 digits and sign plus two spaces, 61 bytes with the
           terminator. */
        sprintf(text, "%lld %llx %llo", v, (unsigned long long)v, (unsigned long long)v);
        got = sscanf(text, "%lld %llx %llo", &a, &u, &x);
        printf("%d %lld %llu %llu\n", got, a, u, x);
    }
}

int main(void)
{
    printing();
    conversion();
    scanning();
    return 0;
}
