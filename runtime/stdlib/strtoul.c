/* strtol and strtoul: blanks, a sign, then digits in base 2 to 36 (0: by
   the prefix 0x or 0); out-of-range values are clamped with ERANGE. */
#include "digits.h"
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include "strto.h"

/* Reads the magnitude; *negative tells the sign, *overflow whether it
   passed ULONG_MAX. */
static unsigned long scan(const char *s, char **end, int base, int *negative, int *overflow)
{
    const char *p = __strto_start(s, &base, negative);
    const char *digits;
    unsigned long v = 0, limit;
    unsigned last;
    *overflow = 0;
    if (!p) {
        if (end)
            *end = (char *)s;
        return 0;
    }
    limit = ULONG_MAX / (unsigned)base;
    last = (unsigned)(ULONG_MAX % (unsigned)base);
    digits = p;
    for (; __digit_value(*p) < base; p++) {
        unsigned d = (unsigned)__digit_value(*p);
        if (v > limit || (v == limit && d > last))
            *overflow = 1;
        else
            v = v * (unsigned)base + d;
    }
    if (end)
        *end = (char *)(p == digits ? s : p);
    return v;
}

unsigned long strtoul(const char *s, char **end, int base)
{
    int negative, overflow;
    unsigned long v = scan(s, end, base, &negative, &overflow);
    if (overflow) {
        errno = ERANGE;
        return ULONG_MAX;
    }
    return negative ? 0UL - v : v;
}

long strtol(const char *s, char **end, int base)
{
    int negative, overflow;
    unsigned long v = scan(s, end, base, &negative, &overflow);
    if (!negative && (overflow || v > (unsigned long)LONG_MAX)) {
        errno = ERANGE;
        return LONG_MAX;
    }
    if (negative && (overflow || v > (unsigned long)LONG_MAX + 1)) {
        errno = ERANGE;
        return LONG_MIN;
    }
    return negative ? (long)(0UL - v) : (long)v;
}
