/* The string and memory functions over a table of cases, and over
   generated blocks that overlap: the same results as the host's. Orders
   are printed as their sign. */
#include <stdio.h>
#include <string.h>
#include "pinned.h"

/* Runs the string functions on each word and each ordered pair of words, then strtok, strxfrm and
   the block functions. Results that may differ between libraries are reduced before printing:
   comparisons to their sign, pointers to offsets from the searched string, and memory blocks to a
   checksum. */
static int sign(int v)
{
    return v < 0 ? -1 : v > 0;
}

/* The words with byte 80h tell signed from unsigned comparison: strcmp must place that byte after
   'a'. */
static const char *const words[] = {"", "a", "abc", "abd", "ab", "abcdef", "ABC", "\x80x", "x\x80", "hello world",
                                    "aaaa", "a b c"};
#define WORDS (sizeof words / sizeof words[0])

static void show(const char *what, const char *p, const char *base)
{
    if (!p)
        printf(" %s=NULL", what);
    else
        printf(" %s=%d", what, (int)(p - base));
}

int main(void)
{
    unsigned i, j;
    char buffer[64];
    static char block[600];
    for (i = 0; i < WORDS; i++) {
        const char *w = words[i];
        printf("%u len=%u", i, (unsigned)strlen(w));
        show("chr", strchr(w, 'b'), w);
        /* Searching for 0 finds the terminator, so the offset equals the length. */
        show("chr0", strchr(w, 0), w);
        show("rchr", strrchr(w, 'a'), w);
        show("pbrk", strpbrk(w, "cd "), w);
        printf(" spn=%u cspn=%u", (unsigned)strspn(w, "ab"), (unsigned)strcspn(w, "c "));
        show("str", strstr(w, "bc"), w);
        show("str0", strstr(w, ""), w);
        show("mchr", (const char *)memchr(w, 'c', strlen(w)), w);
        printf("\n");
        for (j = 0; j < WORDS; j++) {
            const char *v = words[j];
            /* The shorter length plus its terminator keeps memcmp inside both words. For "a" and
               "abc" it is 2, and the 0 against 'b' decides. */
            size_t common = strlen(w) < strlen(v) ? strlen(w) + 1 : strlen(v) + 1;
            printf("  %u,%u cmp=%d ncmp2=%d ncmp9=%d mcmp=%d coll=%d", i, j, sign(strcmp(w, v)), sign(strncmp(w, v, 2)),
                   sign(strncmp(w, v, 9)), sign(memcmp(w, v, common < 3 ? common : 3)), sign(strcoll(w, v)));
            strcpy(buffer, w);
            strcat(buffer, v);
            printf(" cat=[%s]", buffer);
            strcpy(buffer, w);
            strncat(buffer, v, 2);
            printf(" ncat=[%s]", buffer);
            /* The filler shows how far strncpy writes: "abc" gives abc00##### and "abcdef" gives
               abcde#####, with zero bytes printed as '0'. */
            memset(buffer, '#', 10);
            strncpy(buffer, v, 5);
            buffer[10] = 0;
            printf(" ncpy=[");
            {
                unsigned k;
                for (k = 0; k < 10; k++)
                    putchar(buffer[k] ? buffer[k] : '0');
            }
            printf("]\n");
        }
    }
    /* strtok */
    strcpy(buffer, "  one, two;;three  ,four");
    {
        /* strtok writes terminators into buffer and remembers its place, so later calls pass 0.
           Runs of delimiters yield no empty tokens. */
        char *t = strtok(buffer, " ,;");
        while (t) {
            printf("tok [%s]\n", t);
            t = strtok(0, " ,;");
        }
    }
    /* strxfrm */
    printf("xfrm %u", (unsigned)strxfrm(buffer, "abcdef", 4));
    /* The text is printed only here, where it fits; after the call with size 4 the contents are
       unspecified. */
    printf(" %u [%s]\n", (unsigned)strxfrm(buffer, "abcdef", 10), buffer);
    /* memmove, memcpy and memset over generated overlapping ranges. */
    for (i = 0; i < 300; i++) {
        /* Each number is at most 299, so to + n stays within the 600 bytes. */
        unsigned from = next_below(300), to = next_below(300), n = next_below(300);
        unsigned long sum = 0;
        unsigned k;
        for (k = 0; k < sizeof block; k++)
            block[k] = (char)(k * 7 + i);
        /* memcpy must not see overlapping ranges, so it copies into the upper half and its length
           is cut at the end of the lower: from 250 with n 100 copies 50 bytes. */
        if (i % 3 == 0)
            memmove(block + to, block + from, n);
        else if (i % 3 == 1)
            memcpy(block + 300, block + from, from + n > 300 ? 300 - from : n);
        else
            memset(block + to, (int)(i & 0xFF), n);
        for (k = 0; k < sizeof block; k++)
            sum = (sum * 31 + (unsigned char)block[k]) & 0xFFFFFFUL;
        printf("block %u %u %u %u %lu\n", i, from, to, n, sum);
    }
    return 0;
}
