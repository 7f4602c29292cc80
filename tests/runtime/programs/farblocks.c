/* The far string and block routines on 128 KB of DOS memory: blocks of
   65,535 bytes, odd offsets, overlapping moves whose pointers are
   normalised differently (so that only their linear addresses tell the
   direction), and strings reached through two segments. Each result is
   checked against a byte loop; the program names what differs and ends
   with "far done". */
#include <dos.h>
#include <stdio.h>
#include <string.h>

typedef unsigned char far *bytes;

static unsigned base;
static int failures;

static bytes at(unsigned paragraph, unsigned offset)
{
    return (bytes)MK_FP(base + paragraph, offset);
}

static void expect(int ok, const char *what)
{
    if (!ok) {
        printf("wrong: %s\n", what);
        failures++;
    }
}

/* A pattern over [p, p + n) without zeros: 1 + (k + seed) % 251 at p[k],
   counted up rather than divided for. */
static void pattern(bytes p, unsigned n, unsigned seed)
{
    unsigned k, v = 1 + seed % 251;
    for (k = 0; k < n; k++) {
        p[k] = (unsigned char)v;
        v = v == 251 ? 1 : v + 1;
    }
}

/* Whether [p, p + n) holds the pattern. */
static int holds(bytes p, unsigned n, unsigned seed)
{
    unsigned k, v = 1 + seed % 251;
    for (k = 0; k < n; k++) {
        if (p[k] != v)
            return 0;
        v = v == 251 ? 1 : v + 1;
    }
    return 1;
}

static void long_blocks(void)
{
    bytes high = at(0x1000, 0);
    unsigned k;
    int same = 1;
    pattern(at(0, 0), 65535u, 1);
    *at(0x1000, 65535u) = 0xA5;
    expect(_fmemcpy(at(0x1000, 0), at(0, 0), 65535u) == at(0x1000, 0), "_fmemcpy result");
    expect(holds(at(0x1000, 0), 65535u, 1) && *at(0x1000, 65535u) == 0xA5, "_fmemcpy of 65535 bytes");
    expect(_fmemcmp(at(0, 0), at(0x1000, 0), 65535u) == 0, "_fmemcmp of equal 65535 bytes");
    *at(0x1000, 65534u) = 0;
    expect(_fmemcmp(at(0, 0), at(0x1000, 0), 65535u) > 0, "_fmemcmp differing in the last byte");
    expect(_fmemset(at(0x1000, 1), 0x5A, 65534u) == at(0x1000, 1), "_fmemset result");
    for (k = 1; k != 65535u; k++)
        same &= high[k] == 0x5A;
    same &= high[65535u] == 0xA5;
    expect(same && *at(0x1000, 0) == 2, "_fmemset of 65534 bytes from an odd offset");
    expect(_fmemmove(at(0x1000, 1), at(0, 0), 65533u) == at(0x1000, 1), "_fmemmove result");
    expect(holds(at(0x1000, 1), 65533u, 1) && *at(0x1000, 65534u) == 0x5A, "_fmemmove of 65533 bytes");
}

/* Overlapping moves: the destination above the source in linear terms
   though its offset is lower, and below though its offset is higher. */
static void overlapping_moves(void)
{
    unsigned n;
    for (n = 0; n < 70; n++) {
        pattern(at(0, 0), 200, n);
        _fmemmove(at(1, 0), at(0, 8), n); /* linear 16 from 8 */
        expect(holds(at(0, 16), n, n + 8) && holds(at(0, 16 + n), 200 - 16 - n, n + 16 + n), "_fmemmove upwards");
        pattern(at(0, 0), 200, n);
        _fmemmove(at(0, 0x1C), at(2, 0), n); /* linear 28 from 32 */
        expect(holds(at(0, 28), n, n + 32) && holds(at(0, 0), 28, n), "_fmemmove downwards");
    }
}

static void strings(void)
{
    char far *a = (char far *)at(0, 0x21);      /* linear 33 */
    char far *b = (char far *)at(2, 1);         /* the same bytes */
    char far *c = (char far *)at(0x1000, 0x10); /* elsewhere */
    unsigned n;
    for (n = 0; n < 40; n++) {
        pattern((bytes)a, n, 3);
        a[n] = 0;
        expect(_fstrlen(b) == n, "_fstrlen");
        expect(_fstrcmp(a, b) == 0 && _fstrncmp(a, b, n + 1) == 0, "_fstrcmp of one string through two segments");
        expect(_fstrcpy(c + 1, b) == c + 1 && _fstrcmp(c + 1, a) == 0, "_fstrcpy");
        expect(_fstrcat(c + 1, a) == c + 1 && _fstrlen(c + 1) == 2 * n && _fstrncmp(c + 1 + n, a, n) == 0,
               "_fstrcat");
        _fmemset(c, '#', 60);
        expect(_fstrncpy(c, a, n + 2) == c && _fmemcmp(c, a, n) == 0 && c[n] == 0 && c[n + 1] == 0 && c[n + 2] == '#',
               "_fstrncpy padding");
        expect(_fstrncpy(c, a, n / 2) == c && _fmemcmp(c, a, n / 2) == 0 && c[n / 2] == (n / 2 < n ? a[n / 2] : 0),
               "_fstrncpy cut");
        if (n > 0) {
            c[0] = a[0];
            c[1] = 0;
            expect(_fstrcmp(a, c) > 0 || n == 1, "_fstrcmp with a prefix");
            expect(_fstrchr(b, a[n - 1]) != 0 && *_fstrchr(b, a[n - 1]) == a[n - 1], "_fstrchr");
            expect(FP_SEG(_fstrchr(b, 0)) == base + 2 && FP_OFF(_fstrchr(b, 0)) == 1 + n, "_fstrchr keeps the segment");
            expect(_fstrrchr(b, a[0]) == b + (n > 251 ? 251 : 0) && _fstrrchr(b, 0) == b + n, "_fstrrchr");
        }
    }
}

int main(void)
{
    if (_dos_allocmem(0x2000, &base) != 0) {
        printf("no memory\n");
        return 1;
    }
    long_blocks();
    overlapping_moves();
    strings();
    _dos_freemem(base);
    printf("far done, %d wrong\n", failures);
    return failures != 0;
}
