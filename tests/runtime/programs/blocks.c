/* The string and block routines at the lengths and addresses their word
   moves, scans and compares treat apart: lengths 0 to 34 and 63 to 66,
   source and destination at even and odd addresses, overlaps in both
   directions, the terminator in the low and in the high byte of a word,
   characters above 127, and bounds before, on and after the terminator.
   What a call may write is summed with four bytes on each side, so bytes
   written past the end show too. One line per function and length: the
   host's output must be the same. */
#include <stdio.h>
#include <string.h>

#define SIZE 100

static unsigned char area[SIZE], other[SIZE];
static unsigned char patterns[64 + SIZE];

/* A 16-bit checksum of n bytes at p, cheap enough to take after every
   call: over what the call may write and four bytes on each side. */
static unsigned sum_of(unsigned sum, const unsigned char *p, unsigned n)
{
    unsigned k;
    for (k = 0; k < n; k++)
        sum = ((sum << 3) ^ (sum >> 13) ^ p[k]) & 0xFFFFu;
    return sum;
}

/* A pattern without zeros, different for each seed. */
static void fill(unsigned char *p, unsigned n, unsigned seed)
{
    const unsigned char *from = patterns + seed % 64;
    unsigned k;
    for (k = 0; k < n; k++)
        p[k] = from[k];
}

/* A string of length n at p (at most SIZE - 1). */
static char *string_at(unsigned char *p, unsigned n, unsigned seed)
{
    fill(p, n, seed);
    p[n] = 0;
    return (char *)p;
}

static int sign(int v)
{
    return v < 0 ? -1 : v > 0;
}

static void moves(void)
{
    unsigned n, d, s;
    for (n = 0; n <= 66; n = n == 34 ? 63 : n + 1) {
        unsigned sum = 0;
        int results = 1;
        for (d = 0; d < 4; d++) {
            for (s = 0; s < 4; s++) {
                fill(area, n + 16, n + d);
                fill(other, n + 4, s);
                results &= memcpy(area + 8 + d, other + s, n) == area + 8 + d;
                sum = sum_of(sum, area + 4 + d, n + 8);
                fill(area, n + 16, n + d + 1);
                results &= memmove(area + 8 + d, other + s, n) == area + 8 + d;
                sum = sum_of(sum, area + 4 + d, n + 8);
                results &= memset(area + 8 + d, (int)(n * 3 + s), n) == area + 8 + d;
                sum = sum_of(sum, area + 4 + d, n + 8);
            }
        }
        printf("move %u %u %d\n", n, sum, results);
    }
}

static void overlaps(void)
{
    unsigned n;
    int shift;
    for (n = 0; n <= 40; n++) {
        unsigned sum = 0;
        for (shift = -5; shift <= 5; shift++) {
            unsigned s;
            for (s = 40; s < 42; s++) {
                fill(area, n + 50, n);
                memmove(area + s + shift, area + s, n);
                sum = sum_of(sum, area + s + shift - 4, n + 8);
            }
        }
        printf("overlap %u %u\n", n, sum);
    }
}

/* memcmp with the first difference at each place, either way. */
static void block_compares(void)
{
    unsigned n, k, at;
    for (n = 0; n <= 40; n++) {
        printf("memcmp %u ", n);
        for (at = 0; at < 2; at++) {
            fill(area + at, n, 3);
            fill(other + 1 - at, n, 3);
            putchar('0' + sign(memcmp(area + at, other + 1 - at, n)) + 1);
            for (k = 0; k < n; k++) {
                unsigned char keep = other[1 - at + k];
                other[1 - at + k] = (unsigned char)(keep + 128);
                putchar('0' + sign(memcmp(area + at, other + 1 - at, n)) + 1);
                putchar('0' + sign(memcmp(other + 1 - at, area + at, k + 1)) + 1);
                other[1 - at + k] = keep;
            }
        }
        putchar('\n');
    }
}

/* strcmp and strncmp: equal strings, a prefix (the terminator meets a
   character, in either byte of a word), and a difference at each place in
   both directions, with bounds around the difference and the end. */
static void string_compares(void)
{
    unsigned n, k, at;
    for (n = 0; n <= 40; n++) {
        printf("strcmp %u ", n);
        for (at = 0; at < 2; at++) {
            char *a = string_at(area + at, n, 5);
            char *b = string_at(other + 1 - at, n, 5);
            putchar('0' + sign(strcmp(a, b)) + 1);
            putchar('0' + sign(strncmp(a, b, n + 3)) + 1);
            if (n > 0) {
                b[n - 1] = 0; /* b is a's prefix */
                putchar('0' + sign(strcmp(a, b)) + 1);
                putchar('0' + sign(strcmp(b, a)) + 1);
                putchar('0' + sign(strncmp(a, b, n - 1)) + 1);
                putchar('0' + sign(strncmp(a, b, n)) + 1);
                b[n - 1] = a[n - 1];
            }
            for (k = 0; k < n; k++) {
                char keep = b[k];
                b[k] = (char)(keep ^ 0x80);
                putchar('0' + sign(strcmp(a, b)) + 1);
                putchar('0' + sign(strcmp(b, a)) + 1);
                putchar('0' + sign(strncmp(a, b, k)) + 1);
                putchar('0' + sign(strncmp(b, a, k + 1)) + 1);
                b[k] = keep;
            }
        }
        putchar('\n');
    }
}

static void copies(void)
{
    unsigned n, d, s;
    for (n = 0; n <= 40; n++) {
        unsigned sum = 0;
        int results = 1;
        for (d = 0; d < 2; d++) {
            for (s = 0; s < 2; s++) {
                unsigned bound;
                char *src = string_at(other + s, n, 7);
                char *dest = (char *)area + 4 + d;
                fill(area, n + 30, n + s);
                results &= strcpy(dest, src) == dest;
                sum = sum_of(sum, area + d, n + 9);
                dest[10] = 0;
                results &= strcat(dest, src) == dest;
                sum = sum_of(sum, area + d, n + 19);
                for (bound = 0; bound <= n + 7; bound += (bound + 2 < n ? n - bound - 1 : 1)) {
                    fill(area, bound + 16, bound);
                    results &= strncpy(dest, src, bound) == dest;
                    sum = sum_of(sum, area + d, bound + 8);
                }
            }
        }
        printf("copy %u %u %d\n", n, sum, results);
    }
}

static long place(const char *p, const char *base)
{
    return p ? (long)(p - base) : -1L;
}

/* strlen, strchr and strrchr for a character at each place, absent, the
   terminator, and one above 127 given as a negative int. */
static void searches(void)
{
    unsigned n, k;
    for (n = 0; n <= 40; n++) {
        unsigned at;
        printf("search %u", n);
        for (at = 0; at < 2; at++) {
            char *s = string_at(area + at, n, 9);
            printf(" %u %ld %ld %ld %ld", (unsigned)strlen(s), place(strchr(s, 0), s), place(strrchr(s, 0), s),
                   place(strchr(s, 255), s), place(strrchr(s, 255), s));
            for (k = 0; k < n; k += 3) {
                char keep = s[k];
                s[k] = (char)0xE9;
                if (k + 5 < n)
                    s[k + 5] = (char)0xE9;
                printf(" %ld/%ld", place(strchr(s, -23), s), place(strrchr(s, 0xE9), s));
                s[k] = keep;
                string_at(area + at, n, 9);
            }
        }
        putchar('\n');
    }
}

int main(void)
{
    unsigned k;
    for (k = 0; k < sizeof patterns; k++)
        patterns[k] = (unsigned char)(1 + (k * 7) % 250);
    moves();
    overlaps();
    block_compares();
    string_compares();
    copies();
    searches();
    return 0;
}
