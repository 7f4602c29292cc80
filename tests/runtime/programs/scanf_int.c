/* sscanf of integers, strings, characters and sets, with widths,
   suppression and %n, over a table of inputs and formats: the same results
   as the host's sscanf. */
#include <stdio.h>
#include <string.h>

/* Each item lists the kinds of its arguments: i int, u unsigned, h short,
   l long, s a string (or characters). */
struct item {
    const char *input;
    const char *format;
    const char *kinds;
};

/* A row may store at most three values, because main has three slots per kind. The kinds must
   follow the order and size of the stored arguments, counting %n but leaving out suppressed
   conversions. The row's index is printed, so a row inserted in the middle renumbers the lines
   after it. */
static const struct item items[] = {
    {"42", "%d", "i"},
    {"  -17  +5", "%d %d", "ii"},
    {"0x1f 017 99", "%i %i %i", "iii"},
    {"-0x10 -010", "%i %i", "ii"},
    {"ff FF 7fff", "%x %X %x", "iii"},
    {"0x1A", "%x", "i"},
    {"777 8", "%o %o", "ii"},
    {"65535", "%u", "u"},
    {"123456", "%3d%d", "ii"},
    {"2147483647 -2147483648", "%ld %ld", "ll"},
    {"4294967295", "%lu", "l"},
    {"12abc", "%d%s", "is"},
    {"abc def", "%s %s", "ss"},
    {"abc def", "%2s%s", "ss"},
    {"hello", "%*3s%s", "s"},
    {"a,b;c", "%[a-z],%[^;];%s", "sss"},
    {"]x", "%[]x]", "s"},
    {"xyz", "%c%c%c", "sss"},
    {"  x", "%c", "s"},
    {"  x", " %c", "s"},
    {"12:34:56", "%d:%d:%d", "iii"},
    {"12 : 34", "%d : %d", "ii"},
    {"12-34", "%d:%d", "ii"},
    {"", "%d", "i"},
    {"   ", "%d", "i"},
    {"abc", "%d", "i"},
    {"5", "%d %d", "ii"},
    {"1 2", "%d%n", "ii"},
    {"   7 x", "%d%n %s", "iis"},
    {"+", "%d", "i"},
    {"-", "%d", "i"},
    {"0x", "%x", "i"},
    {"0", "%i", "i"},
    {"100%", "%d%%", "i"},
    {"%5", "%%%d", "i"},
    {"-1", "%hd", "h"},
    {"70000", "%hd", "h"},
    {"-32768", "%hd", "h"},
    {"1e5", "%d%s", "is"},
    {"abc", "%1s%1s%1s", "sss"},
    {"ab\tcd\nef", "%s%s%s", "sss"},
    {"9999999999", "%5ld%ld", "ll"},
    {"zz", "%[a-y]", "s"},
    {"- 42", "%d", "i"},
};

int main(void)
{
    unsigned i;
    for (i = 0; i < sizeof items / sizeof items[0]; i++) {
        char s[3][32];
        /* The -99 marks slots that sscanf left alone: "5" read with "%d %d" returns 1 and prints 5
           and -99. */
        int n[3] = {-99, -99, -99};
        long l[3] = {-99, -99, -99};
        short h[3] = {-99, -99, -99};
        void *arg[3] = {0, 0, 0};
        int k, r;
        /* %c stores no terminator, so the zeroed array is what ends its text; an unmatched string
           prints as []. */
        memset(s, 0, sizeof s);
        for (k = 0; k < 3; k++) {
            /* At the end of the kinds one spare int slot is filled in and the loop stops, so the
               list is not read beyond its terminator. */
            char kind = items[i].kinds[k] ? items[i].kinds[k] : 'i';
            arg[k] = kind == 's' ? (void *)s[k] : kind == 'l' ? (void *)&l[k] : kind == 'h' ? (void *)&h[k] : (void *)&n[k];
            if (!items[i].kinds[k])
                break;
        }
        /* All three pointers are passed whatever the format uses; the surplus ones are ignored. */
        r = sscanf(items[i].input, items[i].format, arg[0], arg[1], arg[2]);
        printf("%2u \"%s\" \"%s\": %d |", i, items[i].input, items[i].format, r);
        for (k = 0; k < 3 && items[i].kinds[k]; k++) {
            switch (items[i].kinds[k]) {
            case 's': printf(" [%s]", s[k]); break;
            /* Cut to 32 bits so that a 64-bit long prints alike: -2147483648 shows as 2147483648. */
            case 'l': printf(" %lu", (unsigned long)l[k] & 0xFFFFFFFFUL); break;
            case 'h': printf(" %d", h[k]); break;
            /* A 16-bit int holds 65535 as -1; the cast turns it back into 65535. */
            case 'u': printf(" %u", (unsigned)n[k]); break;
            default: printf(" %d", n[k]); break;
            }
        }
        printf("\n");
    }
    return 0;
}
