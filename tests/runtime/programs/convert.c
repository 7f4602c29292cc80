/* strtol, strtoul, atoi, atol, abs, labs, div and ldiv over tables and
   generated values inside 32 bits: the same results as the host's. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "pinned.h"

static const char *const texts[] = {
    "0",       "123",      "-123",      "+77",      "  42abc", "\t\n 9",   "0x1F",      "0X1f",    "0x",
    "0xg",     "017",      "08",        "-0",       "abc",     "",         "-",         "+",       "2147483647",
    "-2147483648", "4294967295", "zz",  "1010",     "  -0x7fffffff", "777777", "12 34", "-+1",
};
static const int bases[] = {10, 0, 16, 8, 2, 36};

/* A long inside 32 bits: strtol saturates there on DOS, so values past it
   on a host with 64-bit long are brought to the same limits. */
static long pin(long v)
{
    if (v > 2147483647L)
        return 2147483647L;
    if (v < -2147483647L - 1)
        return -2147483647L - 1;
    return v;
}

int main(void)
{
    unsigned i, b;
    for (i = 0; i < sizeof texts / sizeof texts[0]; i++) {
        long a;
        for (b = 0; b < sizeof bases / sizeof bases[0]; b++) {
            char *end;
            long l = pin(strtol(texts[i], &end, bases[b]));
            printf("%u %d strtol=%ld end=%d", i, bases[b], l, (int)(end - texts[i]));
            if (!strchr(texts[i], '-')) {
                unsigned long u = strtoul(texts[i], &end, bases[b]);
                printf(" strtoul=%lu end=%d", u > 0xFFFFFFFFUL ? 0xFFFFFFFFUL : u, (int)(end - texts[i]));
            }
            printf("\n");
        }
        a = pin(atol(texts[i]));
        printf("%u atol=%ld", i, a);
        if (a >= -32768L && a <= 32767L)
            printf(" atoi=%d", atoi(texts[i]));
        printf("\n");
    }
    for (i = 0; i < 2000; i++) {
        long a = next_long(), c = next_long();
        int x = next_int(), y = next_int();
        char text[16];
        if (c == 0)
            c = 1;
        if (y == 0)
            y = 1;
        sprintf(text, "%ld", a);
        printf("%ld %ld", strtol(text, 0, 10), a == -2147483647L - 1 ? a : labs(a));
        if (x != -32768) {
            div_t d = div(x, y);
            printf(" %d %d %d", abs(x), d.quot, d.rem);
        }
        if (a != -2147483647L - 1) {
            ldiv_t d = ldiv(a, c);
            printf(" %ld %ld", d.quot, d.rem);
        }
        printf("\n");
    }
    return 0;
}
