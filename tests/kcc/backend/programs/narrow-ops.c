/* Results stored narrower than their operands (computed at the narrow
   width), integers widened into temporaries and read back narrow, and
   tests of a value before its decrement, on every width and signedness. */
#include <stdio.h>

unsigned long ul = 0x89ABCDEFUL;
long sl = -0x12345678L;
unsigned char bytes[] = {0x01, 0x80, 0xFF, 0x7F, 0x00};
unsigned int table[256];

unsigned char mixed(const unsigned char *p, int n)
{
    unsigned long c = ul;
    unsigned char r = 0;
    while (n--) {
        r += (unsigned char)(c ^ *p++);
        c = c * 31 + r;
    }
    return r;
}

int main(void)
{
    char c;
    unsigned char uc;
    int i, n;
    unsigned u;
    signed char sc = -3;
    long count = 0;
    for (i = 0; i < 256; i++)
        table[i] = (unsigned)(i * 257);
    c = (char)(ul + sl);
    uc = (unsigned char)(sl - ul);
    i = (int)(ul & sl) | 1;
    u = (unsigned)(ul ^ (unsigned long)bytes[1]);
    printf("%d %u %d %u\n", c, uc, i, u);
    uc = (unsigned char)(sc + bytes[2]);
    c = (char)((long)sc - 1000L);
    printf("%u %d %u\n", uc, c, table[(unsigned char)(ul ^ bytes[3])]);
    printf("%u\n", mixed(bytes, 5));
    n = 5;
    while (n--)
        count += n;
    uc = 3;
    while (uc--)
        count += uc * 10;
    u = 0;
    if (u--)
        count += 1000;
    printf("%ld %d %u %u\n", count, n, uc, u);
    sc = 2;
    do
        count++;
    while (sc-- != 0);
    printf("%ld %d\n", count, sc);
    return 0;
}
