/* printf of integers, characters and strings with every flag, width,
   precision and size, over generated values: the same output as the host's
   printf. */
#include <stdio.h>
#include <string.h>
#include "pinned.h"

/* Builds conversion specifications out of tables of parts and formats generated values with them.
   main crosses the flags, widths, precisions, sizes and conversions, 7560 combinations in all, and
   passes each to one, which assembles the format, picks a value of the matching type and prints
   the format, the returned length and the text. The values come from the shared generator in
   pinned.h, so the output depends on the order of the calls. Fixed cases for characters, strings,
   %n and snprintf follow. */
static const char *const flags[] = {"", "-", "+", " ", "#", "0", "-+", "+0", " 0", "#0", "-#", "+ "};
static const char *const widths[] = {"", "1", "6", "12", "*"};
static const char *const precisions[] = {"", ".", ".0", ".1", ".5", ".12", ".*"};

/* Each call draws exactly three numbers: the two star values, used or not, and then the value. The
   parts "-", "6", ".1", "l" and 'd' give the format "[%-6.1ld]". */
static void one(const char *flag, const char *width, const char *precision, const char *size, char conversion)
{
    char format[32];
    char out[128];
    /* The width lies in -4..10 and the precision in -2..7. A negative star width means
       left-justified, and a negative star precision counts as none given. */
    int n, star_w = (int)next_below(15) - 4, star_p = (int)next_below(10) - 2;
    sprintf(format, "[%%%s%s%s%s%c]", flag, width, precision, size, conversion);
    if (conversion == 'd' || conversion == 'i') {
        if (*size == 'l') {
            long v = next_long();
            /* A star takes its int from the arguments ahead of the value, width before precision.
               precision[1] is read only after a '.' has matched, so the empty precision is not
               read past its end. */
            if (*width == '*')
                n = *precision == '.' && precision[1] == '*' ? sprintf(out, format, star_w, star_p, v) : sprintf(out, format, star_w, v);
            else
                n = *precision == '.' && precision[1] == '*' ? sprintf(out, format, star_p, v) : sprintf(out, format, v);
        } else {
            int v = next_int();
            if (*size == 'h')
                v = (short)v;
            if (*width == '*')
                n = *precision == '.' && precision[1] == '*' ? sprintf(out, format, star_w, star_p, v) : sprintf(out, format, star_w, v);
            else
                n = *precision == '.' && precision[1] == '*' ? sprintf(out, format, star_p, v) : sprintf(out, format, v);
        }
    } else {
        if (*size == 'l') {
            /* Where long has 64 bits, a negative value would print with its upper half set; the
               mask keeps the 32 bits both sides share. */
            unsigned long v = (unsigned long)next_long() & 0xFFFFFFFFUL;
            if (*width == '*')
                n = *precision == '.' && precision[1] == '*' ? sprintf(out, format, star_w, star_p, v) : sprintf(out, format, star_w, v);
            else
                n = *precision == '.' && precision[1] == '*' ? sprintf(out, format, star_p, v) : sprintf(out, format, v);
        } else {
            /* The mask drops the sign extension of a wider int, so -1 prints as ffff on both
               sides. */
            unsigned v = (unsigned)next_int() & 0xFFFFu;
            if (*width == '*')
                n = *precision == '.' && precision[1] == '*' ? sprintf(out, format, star_w, star_p, v) : sprintf(out, format, star_w, v);
            else
                n = *precision == '.' && precision[1] == '*' ? sprintf(out, format, star_p, v) : sprintf(out, format, v);
        }
    }
    printf("%s %d %s\n", format, n, out);
}

int main(void)
{
    static const char conversions[] = "diouxX";
    static const char *const sizes[] = {"", "l", "h"};
    unsigned f, w, p, s, c;
    char buffer[8];
    static int n; /* static: its address goes through "..." */
    for (f = 0; f < sizeof flags / sizeof flags[0]; f++)
        for (w = 0; w < sizeof widths / sizeof widths[0]; w++)
            for (p = 0; p < sizeof precisions / sizeof precisions[0]; p++)
                for (s = 0; s < 3; s++)
                    for (c = 0; c < 6; c++)
                        one(flags[f], widths[w], precisions[p], sizes[s], conversions[c]);
    /* Zero with precision 0, characters, strings, %%, %n. */
    printf("[%.0d][%.0x][%#.0o][%#x][%#o][%5.0d]\n", 0, 0, 0, 0, 0, 0);
    printf("[%c][%3c][%-3c][%c]\n", 'a', 'b', 'c', 0x41);
    printf("[%s][%10s][%-10s][%.2s][%10.3s][%-10.3s][%.0s][%.10s]\n", "abc", "abc", "abc", "abc", "abcdef", "abcdef",
           "abc", "abc");
    printf("[%%]\n");
    /* Only the '[' comes before %n, so n becomes 1. */
    printf("[%n]", &n);
    printf("%d\n", n);
    printf("12345%hn|", (short *)&n);
    printf("%d\n", n);
    /* snprintf cuts at the buffer and returns the whole length. */
    n = snprintf(buffer, sizeof buffer, "%s-%d", "abcdef", 1234);
    /* The whole text has 11 characters; the buffer keeps "abcdef-" and the terminator. */
    printf("%d [%s]\n", n, buffer);
    /* With room for one byte only the terminator is stored, yet the result is 2. */
    n = snprintf(buffer, 1, "%d", 99);
    printf("%d [%s]\n", n, buffer);
    /* A size of 0 permits a null buffer: nothing is written and the length, 9, still comes back. */
    n = snprintf(0, 0, "%ld", 123456789L);
    printf("%d\n", n);
    return 0;
}
