/* long long and unsigned long long: constants and their types, the usual
   conversions, every operator (compound and in place too), conversions to
   and from the other integer types, structure members, arrays, parameters
   and results, variable arguments, static initial data, switches on 64-bit
   values and #if arithmetic. Values are printed by the program's own
   conversion, which divides by ten in 64 bits. */
#include <stdarg.h>
#include <stdio.h>

/* Runs 64-bit operations in main and prints them as decimal text. Signed values pass through show
   and text, unsigned ones through ushow and utext, so the printing itself depends on 64-bit
   division and remainder. The small functions between them cover variable arguments, recursion,
   loops and switches, and the static objects supply operands and receive results. */
typedef long long i64;
typedef unsigned long long u64;

#if 0x7FFFFFFFFFFFFFFF + 0 <= 0 || (1 << 40) != 0x10000000000 || -1 >> 63 != -1
#error "#if computes in fewer than 64 bits"
#endif

struct account {
    char tag;
    i64 balance;
    u64 flags;
    int count;
};

static i64 table[] = {0, 1, -1, 0x7FFFFFFFFFFFFFFFLL, -0x7FFFFFFFFFFFFFFFLL - 1, 4294967296LL, -4294967297LL};
static u64 utable[3] = {0xFFFFFFFFFFFFFFFFULL, 0x8000000000000000ULL, 12345678901234567890ULL};
static struct account accounts[2] = {{'a', -5000000000LL, 0xF0F0F0F0F0F0F0F0ULL, 1}, {'b', 77, 1, 2}};
static i64 zero;
static i64 total;
static u64 utotal;

/* Builds the digits backwards from the end of a static buffer and returns a pointer into it, so
   the text lasts only until the next call. Twenty characters plus the terminator are the most a
   value needs. */
static char *text(i64 v)
{
    static char buffer[24];
    char *p = buffer + sizeof buffer - 1;
    /* Negating in unsigned arithmetic also works for the smallest value, whose magnitude, 2 to the
       63rd, has no signed counterpart. */
    u64 u = v < 0 ? 0 - (u64)v : (u64)v;
    *p = 0;
    /* Testing after the first digit makes zero print as "0" and not as an empty string. */
    do {
        *--p = (char)('0' + (int)(u % 10));
        u /= 10;
    } while (u != 0);
    if (v < 0)
        *--p = '-';
    return p;
}

static char *utext(u64 u)
{
    static char buffer[24];
    char *p = buffer + sizeof buffer - 1;
    *p = 0;
    do {
        *--p = (char)('0' + (int)(u % 10));
        u /= 10;
    } while (u != 0);
    return p;
}

static void show(i64 v) { printf("%s ", text(v)); }
static void ushow(u64 v) { printf("%s ", utext(v)); }

/* Reads each extra argument as an i64, so callers must pass 64-bit values: a plain int constant
   there would be fetched at the wrong width. */
static i64 sum(int n, ...)
{
    va_list ap;
    i64 total = 0;
    va_start(ap, n);
    while (n-- > 0)
        total += va_arg(ap, i64);
    va_end(ap);
    return total;
}

/* The remainder is unsigned, so a negative divisor turns into a huge one. With b and -2 the
   divisor is 2 to the 64th minus 2, larger than the converted b, which therefore comes back whole
   in rest. */
static i64 scale(i64 v, int by, u64 *rest)
{
    *rest = (u64)v % (u64)by;
    return v * by;
}

/* 20 is the largest argument whose factorial fits in 64 bits. */
static u64 factorial(int n) { return n < 2 ? 1 : n * factorial(n - 1); }

static u64 fib(int n)
{
    u64 x = 0, y = 1, t;
    while (n-- > 0) {
        t = x + y;
        x = y;
        y = t;
    }
    return x;
}

/* Some values agree in their low 32 bits and differ above: 0x100000000 with 0, and -4294967297
   with -1. The first must give 7 and the second 9, so a match needs both halves. */
static int kind(i64 v)
{
    switch (v) {
    case -1: return 1;
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    case 4: return 6;
    case 0x100000000LL: return 7;
    case -0x7FFFFFFFFFFFFFFFLL - 1: return 8;
    default: return 9;
    }
}

/* The cases run on from one base with a gap at 4, so main's eight steps print 10 11 12 13 0 15 16
   0. The arguments 6 and 0xFFFFFFFE00000002 match a case only in the low half and must give 0. */
static int dense(u64 v)
{
    switch (v) {
    case 0xFFFFFFFF00000000ULL: return 10;
    case 0xFFFFFFFF00000001ULL: return 11;
    case 0xFFFFFFFF00000002ULL: return 12;
    case 0xFFFFFFFF00000003ULL: return 13;
    case 0xFFFFFFFF00000005ULL: return 15;
    case 0xFFFFFFFF00000006ULL: return 16;
    }
    return 0;
}

int main(void)
{
    i64 a = 1234567890123456789LL, b = -987654321987LL, c;
    u64 u = 0xFEDCBA9876543210ULL, v;
    i64 values[4];
    i64 *p = values;
    struct account acc, *ap = &acc;
    u64 rest;
    int i, n;
    char ch = -3;
    unsigned char uc = 250;
    short s = -30000;
    unsigned short us = 60000u;
    long l = -2000000000L;
    unsigned long ul = 4000000000UL;
    i64 (*op)(i64, int, u64 *) = scale;

    /* Constants: the type that holds the value. */
    printf("%d %d %d %d %d %d\n", (int)sizeof(4294967296), (int)sizeof(0xFFFFFFFF), (int)sizeof(2147483648),
           (int)sizeof(0x80000000), (int)sizeof(1LL), (int)sizeof(0uLL));
    /* Prints 0 1 0 1 with a 32-bit long: against an unsigned long long, -1 becomes the largest
       value, but an unsigned long fits in long long, so that comparison stays signed. */
    printf("%d %d %d %d\n", -1 < 0ULL, -1LL < 0UL, -1L < 0ULL, (unsigned long)-1 + 1LL == 4294967296LL);

    /* Arithmetic. */
    show(a + b); show(a - b); show(a * 3); show(b * b); show(a / b); show(a % b); show(-a); show(~b);
    printf("\n");
    ushow(u + 1); ushow(u / 7); ushow(u % 1000000007ULL); ushow(u >> 1); ushow(u << 4); ushow(u & 0xFFFF0000FFFFULL);
    ushow(u | 1); ushow(u ^ (u64)a);
    printf("\n");
    for (n = 0; n < 64; n += 13) {
        show(b >> n); ushow(u >> n); ushow(u << n);
    }
    printf("\n");
    show(b >> 16); show(b >> 32); show(b >> 48); show(b >> 63); show(a << 16); show(a << 33); show(a >> 1); show(a << 1);
    printf("\n");

    /* Compares, logic and choices. */
    printf("%d %d %d %d %d %d ", a < b, a <= b, a > b, a >= b, a == b, a != b);
    printf("%d %d %d %d ", u > (u64)a, (u64)b > u, b < 0, a >= 0);
    printf("%d %d %d %d\n", !zero, !a, a && b, zero || b);
    c = a > b ? a : b;
    show(c);
    show(zero ? a : -1);
    show(u > 5 ? 5 : 6);
    printf("\n");

    /* Compound assignment, increments, in place. */
    c = a;
    c += b; show(c);
    c -= 1000; show(c);
    c *= -3; show(c);
    c /= 7; show(c);
    c %= 1000000; show(c);
    c <<= 3; show(c);
    c >>= 2; show(c);
    c &= 0xFF; show(c);
    c |= 0x100000000LL; show(c);
    c ^= -1; show(c);
    printf("\n");
    /* Starts one below a carry into the upper half, so the increments cross that boundary and the
       decrements borrow back over it. */
    c = 0xFFFFFFFFLL;
    show(c++); show(c); show(++c); show(c--); show(--c);
    c = 0;
    show(--c); show(c++);
    printf("\n");

    /* Conversions to and from the other integer types. */
    show(ch); show(uc); show(s); show(us); show(l); show((i64)ul);
    printf("\n");
    c = 0x123456789ABCDEF0LL;
    printf("%d %u %d %d %ld %lu\n", (int)(char)c, (unsigned)(unsigned char)c, (int)(short)c, (int)c, (long)c,
           (unsigned long)c);
    ch = (char)b; uc = (unsigned char)b; s = (short)b; l = (long)b; ul = (unsigned long)u;
    printf("%d %u %d %ld %lu\n", ch, uc, s, l, ul);
    /* The inner cast decides the extension: the unsigned types fill the upper bits with zeros, the
       signed ones with copies of the sign. */
    c = (i64)(unsigned)-1; show(c);
    c = (int)-1; show(c);
    c = (long)-1; show(c);
    c = (unsigned long)-1; show(c);
    /* Conversion to _Bool tests all 64 bits, so 0x100000000 gives 1 although its low half is zero. */
    printf("%d %d %d\n", (_Bool)0x100000000LL, (_Bool)zero, (int)(i64)(_Bool)-5);

    /* Floating values that are exact. */
    show((i64)1e10); show((i64)-2.5e9); show((i64)(float)(1LL << 40));
    printf("%ld %ld\n", (long)((double)(1LL << 40) / 1024.0), (long)((double)-65536LL));

    /* Memory: arrays, members, pointers, parameters, results. */
    for (i = 0; i < 4; i++)
        values[i] = table[i + 3] - i;
    for (i = 0; i < 4; i++)
        show(p[i]);
    *p += 5;
    p[1] -= 7;
    show(values[0]); show(values[1]);
    printf("\n");
    /* The structure is copied, so the changes made through ap leave accounts[0] as it was. */
    acc = accounts[0];
    ap->balance += accounts[1].balance;
    ap->flags >>= 4;
    ap->count++;
    show(acc.balance); ushow(acc.flags); printf("%c %d ", acc.tag, acc.count);
    ushow(utable[0] - utable[1]); ushow(utable[2] / 3); show(table[5] + table[6]);
    printf("\n");
    show(op(a, 10, &rest)); ushow(rest); show(scale(b, -2, &rest)); ushow(rest);
    show(sum(3, 1LL, -2LL, 0x100000000LL)); show(sum(2, a, b)); ushow(fib(90)); ushow(factorial(20));
    printf("\n");

    /* Results of helpers stored into static objects directly; a shift of
       an int by a long long count. */
    total = a * 3;
    show(total);
    total = total / -7;
    show(total);
    n = 9;
    utotal = u >> n;
    ushow(utotal);
    /* The remainder is -338; converted to unsigned and shifted by 9 it becomes 2 to the 64th minus
       173056. */
    utotal = (u64)(total % 1000) << n;
    ushow(utotal);
    i = 3;
    /* A shift has the type of its promoted left operand, so the long long count still leaves an
       int for %d. The results are 12 and 3 << 5 = 96. */
    printf("%d %d\n", i << 2LL, i << (int)(a & 7));

    /* Switches. */
    for (i = 0; i < 7; i++)
        printf("%d ", kind(table[i]));
    printf("%d %d %d ", kind(2), kind(3), kind(4));
    v = 0xFFFFFFFF00000000ULL;
    for (i = 0; i < 8; i++)
        printf("%d ", dense(v + i));
    printf("%d %d\n", dense(6), dense(0xFFFFFFFE00000002ULL));
    return 0;
}
