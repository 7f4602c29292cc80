/* Values that registers hold across other work: shift counts while another
   operand is widened or a bit-field is extracted, a temporary's register
   live across a range that never names it, a common subexpression kept
   while the block goes on, a value kept while a far pointer's segment is
   loaded, a shift by an assignment, a two-dimensional index read through a
   char. */
#include <stdio.h>

static int v3 = -1, v0 = 14;
static signed char v7 = 109;
static unsigned char v9 = 141, v4 = 0;
static long long arr[4] = {1, 2, 0x92, 4};
static long long *pp = arr + 2;
unsigned short g8 = 252;
struct S1 { char m1; signed int m2 : 10; } s1 = {1, 2};
struct S2 { unsigned m1 : 7; unsigned m2; unsigned m5 : 2; };
struct S3 { long m1; signed int m2 : 7; } s3 = {2147483646L, -22};
struct S3 *p3 = &s3;
unsigned g3;
unsigned char m = 1;
unsigned long lg8;
unsigned char r;
unsigned short a2[2][2] = {{1, 2}, {3, 4}};

static void show(unsigned id, unsigned long v) { printf("%u %lu\n", id, v); }

unsigned f1(short x1, unsigned x2)
{
    {
        int b3 = 1 | x1 & g8;
        unsigned b4 = 1;
        show(5, (unsigned long)(x1 & g8));
        (void)b3;
        (void)b4;
    }
    return x2;
}

int main(void)
{
    static struct S2 l5 = {87, 15052u, 0};
    int s = 1, rr;
    char k = 1;
    printf("%d ", (v3 - v7) << (v9 & 7));
    printf("%d\n", (6 - v4) >> (v0 & 7));
    printf("%u\n", ((unsigned)(0xFFFFFFFFFFFFFFFFULL | (*pp))) >> ((((*pp) != arr[2]) << (0x560480acu & 7)) & 7));
    f1(0, g8 / 7);
    rr = (s1.m2 >> (long)l5.m5--) != 0;
    printf("%d %u\n", rr, l5.m5);
    p3->m2 = -g3;
    printf("%d %ld\n", s3.m2, s3.m1);
    r = m << 3 << (lg8 = s);
    printf("%u %lu\n", r, lg8);
    a2[a2[k][1] & 1][0] = (long)a2[0][1];
    printf("%u %u %u %u\n", a2[0][0], a2[0][1], a2[1][0], a2[1][1]);
    return 0;
}
