/* long and unsigned long: the four operations through the helper routines,
   shifts by constants and by variables, comparisons of every kind (the
   32-bit compare-and-jump sequences), conversions to and from int and char,
   and increments. */
#include <stdio.h>

/* Works through long arithmetic in one straight run of main and prints each result, so the output
   text is the only thing it produces. The operands sit in global objects or reach mul, umod, cmp
   and ucmp as parameters. Signed and unsigned helpers are kept apart because the same 32 bits
   order and divide differently in each. */
long big = 123456789L, neg = -987654L, seven = 7L;
unsigned long ubig = 4000000000UL, umax = 0xFFFFFFFFUL;
int mi = -5;
unsigned int mu = 65535u;

long mul(long a, long b) { return a * b; }
unsigned long umod(unsigned long a, unsigned long b) { return a % b; }

/* Gives every relation its own bit, so one number shows all six answers: less yields 1+2+32 = 35,
   equal 2+8+16 = 26, greater 4+8+32 = 44. */
int cmp(long a, long b)
{
    return (a < b) * 1 + (a <= b) * 2 + (a > b) * 4 + (a >= b) * 8 + (a == b) * 16 + (a != b) * 32;
}

int ucmp(unsigned long a, unsigned long b)
{
    return (a < b) * 1 + (a <= b) * 2 + (a > b) * 4 + (a >= b) * 8 + (a == b) * 16 + (a != b) * 32;
}

int words[3];
unsigned char index = 1;

int main(void)
{
    long l;
    unsigned long ul;
    int i, n;
    long values[6];

    printf("%ld %ld %ld %ld\n", big + neg, big - neg, big * seven, mul(neg, -300L));
    printf("%ld %ld %ld %ld\n", big / seven, big % seven, neg / seven, neg % seven);
    printf("%ld %ld\n", neg / -seven, neg % -seven);
    printf("%lu %lu %lu %lu\n", ubig / 3UL, ubig % 1000UL, umod(umax, 10UL), ubig * 3UL);
    printf("%lu %lu\n", umax / ubig, umax - ubig);

    l = big;
    for (n = 0; n < 32; n += 7)
        printf("%ld %ld ", l << n, l >> n);
    printf("\n");
    l = neg;
    for (n = 1; n < 32; n += 9)
        printf("%ld ", l >> n);
    ul = umax;
    for (n = 1; n < 32; n += 9)
        printf("%lu ", ul >> n);
    printf("\n%ld %ld %lu %lu\n", neg << 1, neg >> 3, ubig >> 4, ubig << 2);

    values[0] = -1L; values[1] = 0L; values[2] = 1L; values[3] = 65536L; values[4] = -65536L; values[5] = 2147483647L;
    for (i = 0; i < 6; i++) {
        for (n = 0; n < 6; n++)
            printf("%d ", cmp(values[i], values[n]));
        printf("\n");
    }
    /* As unsigned, -1 and -65536 lie above 65536, so the row reads 44 35 35 26 44 44. */
    for (i = 0; i < 6; i++)
        printf("%d ", ucmp((unsigned long)values[i], 65536UL));
    printf("\n");

    /* Conversions. */
    l = mi;
    ul = mu;
    printf("%ld %lu %ld %lu\n", l, ul, (long)mu, (unsigned long)mi);
    l = 0x12345678L;
    printf("%d %u %d %d\n", (int)l, (unsigned)l, (char)l, (signed char)(l >> 8));
    i = (int)(big >> 16);
    printf("%d\n", i);

    /* Increments and compound assignments. */
    l = 65535L;
    l++;
    ++l;
    printf("%ld ", l);
    l = 0L;
    l--;
    printf("%ld ", l);
    ul = 0UL;
    ul--;
    printf("%lu ", ul);
    /* Step by step: 300000, 42857, 857, 6856, 3428, 68964, 68967, and the last mask leaves 68967. */
    l = 100000L;
    l *= 3;
    l /= 7;
    l %= 1000;
    l <<= 3;
    l >>= 1;
    l |= 0x10000L;
    l ^= 0x3L;
    l &= 0xFFFFFL;
    printf("%ld\n", l);
    /* A comparison's value widened into a long object. */
    ul = 7;
    ul = (&words[index] == &words[index]);
    printf("%lu\n", ul);
    return 0;
}
