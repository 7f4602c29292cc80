/* strtoll and strtoull: strtol and strtoul in 64 bits. */
#include "digits.h"
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include "strto.h"

/* Reads the magnitude; *negative tells the sign, *overflow whether it
   passed ULLONG_MAX. */
static unsigned long long scan(const char *s, char **end, int base, int *negative, int *overflow)
{
    const char *p = __strto_start(s, &base, negative);
    const char *first;
    unsigned long long v = 0, limit;
    unsigned last;
    *overflow = 0;
    /* A null p means a rejected base, so the divisions by base must be skipped. */
    if (p) {
        /* The largest value that can still take a digit, and the largest digit it can take: in
           base 10, 1844674407370955161 and 5. */
        limit = ULLONG_MAX / (unsigned)base;
        last = (unsigned)(ULLONG_MAX % (unsigned)base);
        for (first = p; __digit_value(*p) < base; p++) {
            unsigned d = (unsigned)__digit_value(*p);
            /* The loop goes on after an overflow so that *end still lands behind the last digit. */
            if (v > limit || (v == limit && d > last))
                *overflow = 1;
            else
                v = v * (unsigned)base + d;
        }
        /* Without digits *end goes back to s itself, before the blanks and the sign. */
        if (p == first)
            p = 0;
    }
    if (end)
        *end = (char *)(p ? p : s);
    return v;
}

unsigned long long strtoull(const char *s, char **end, int base)
{
    int negative, overflow;
    unsigned long long v = scan(s, end, base, &negative, &overflow);
    if (overflow) {
        errno = ERANGE;
        return ULLONG_MAX;
    }
    /* Negation wraps modulo 2^64, so "-1" gives ULLONG_MAX without an error. */
    return negative ? 0 - v : v;
}

long long strtoll(const char *s, char **end, int base)
{
    int negative, overflow;
    unsigned long long v = scan(s, end, base, &negative, &overflow);
    if (!negative && (overflow || v > (unsigned long long)LLONG_MAX)) {
        errno = ERANGE;
        return LLONG_MAX;
    }
    /* The negative side reaches one further: a magnitude of 2^63 is LLONG_MIN itself and in range. */
    if (negative && (overflow || v > (unsigned long long)LLONG_MAX + 1)) {
        errno = ERANGE;
        return LLONG_MIN;
    }
    /* Negated while unsigned, since 2^63 does not fit a long long. */
    return negative ? (long long)(0 - v) : (long long)v;
}
