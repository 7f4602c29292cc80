/* CRC-32 (the reflected polynomial EDB88320h) of a 4 KB buffer, table
   driven, computed several times. */
#include <stdio.h>

#ifndef PASSES
#define PASSES 5
#endif

static unsigned long table[256];
static unsigned char buffer[4096];

/* Must run before crc(). Entry n is what n becomes after its eight low bits are shifted out: 128
   turns into 1 after seven shifts, and the eighth leaves EDB88320h. */
static void make_table(void)
{
    unsigned long c;
    int n, k;
    for (n = 0; n < 256; n++) {
        c = (unsigned long)n;
        for (k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
}

static unsigned long crc(const unsigned char *p, unsigned n)
{
    unsigned long c = 0xFFFFFFFFUL;
    while (n--)
        c = table[(unsigned char)(c ^ *p++)] ^ (c >> 8);
    return c ^ 0xFFFFFFFFUL;
}

int main(void)
{
    unsigned i;
    unsigned long r = 0;
    int pass;
    make_table();
    for (i = 0; i < sizeof buffer; i++)
        buffer[i] = (unsigned char)(i * 7 + (i >> 3));
    /* Each pass computes the same CRC, so an even PASSES would cancel to 0; the default of 5
       leaves one CRC in r. */
    for (pass = 0; pass < PASSES; pass++)
        r ^= crc(buffer, sizeof buffer);
    printf("%lx\n", r);
    return 0;
}
