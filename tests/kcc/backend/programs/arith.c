/* Integer arithmetic on char, int and unsigned: the usual conversions,
   division and remainder in every signedness, results stored into narrower
   objects, narrowing casts inside expressions, shifts by constants and by
   variables, and compound assignments. Values come from globals and
   parameters so that nothing is folded at compile time. */
#include <stdio.h>

int g2 = 2, g5 = 5, one = 1, three = 3, m3 = -3, m7 = -7;
unsigned u7 = 7, u40000 = 40000u;
char c17 = 17, cm17 = -17;
unsigned char uc200 = 200, uc5 = 5;
signed char sc100 = 100;

int idiv(int a, int b) { return a / b; }
int imod(int a, int b) { return a % b; }

int main(void)
{
    char c;
    unsigned char uc;
    signed char sc;
    int i, k;
    unsigned u;

    /* Remainders and quotients stored into char. */
    c = c17 % g5;
    uc = uc200 % 7;
    sc = cm17 % g5;
    printf("%d %d %d ", c, uc, sc);
    c = c17 / g5;
    uc = uc200 / three;
    sc = cm17 / g5;
    printf("%d %d %d\n", c, uc, sc);
    c = 17 % 5;
    printf("%d %d\n", c, (char)(100 % 7));

    /* Mixed signedness: int times int divided by unsigned is unsigned. */
    printf("%u %u %d %u\n", (m3 * 3) / u7, (unsigned)(m3 * 3) % u7, (m3 * 3) / (int)u7, u40000 / (unsigned)g5);
    printf("%d %d %d %d\n", idiv(m7, 2), imod(m7, 2), idiv(7, -2), imod(7, -2));
    printf("%d %d %d %d\n", m7 / g2, m7 % g2, -m7 / -g2, m7 % -g2);

    /* Narrowing casts inside expressions. */
    printf("%d %d %d\n", (unsigned char)(g5 - g2 - 4) / one, (signed char)(unsigned char)uc200,
           (signed char)(unsigned char)(g5 * 40));
    printf("%d %d %d\n", (unsigned char)(uc200 + uc200), (signed char)(sc100 + sc100), (char)(c17 * 9));
    i = (unsigned char)(g5 - g2 - 4);
    k = (signed char)uc200;
    printf("%d %d\n", i, k);

    /* Shifts: signed and unsigned right shifts, constant and variable counts. */
    i = -1000;
    u = 0xF00Du;
    for (k = 0; k < 16; k += 5)
        printf("%d %u %d %u ", i >> k, u >> k, i << k, u << k);
    printf("\n%d %d %u %u\n", i >> 1, i >> 3, u >> 1, u >> 3);
    printf("%d %d\n", (int)(uc200 << 1), (int)(c17 << three));

    /* Compound assignments on narrow objects. */
    c = 100;
    c += 100;
    uc = 250;
    uc += 10;
    sc = -128;
    sc -= one;
    printf("%d %d %d\n", c, uc, sc);
    c = 7;
    c *= c17;
    uc = 255;
    uc /= g2;
    sc = 99;
    sc %= g5;
    printf("%d %d %d\n", c, uc, sc);
    u = 65535u;
    u += 2;
    i = 32767;
    i ^= -1;
    printf("%u %d\n", u, i);

    /* A remainder as the dividend of a division; a char element by a char
       index. */
    u = 65535u;
    printf("%u %u %u\n", u % 2 / 4, u % 2, (u % 2) / 4);
    {
        static char bytes3[3] = {1, 2, 3};
        char k2 = 2;
        int v = bytes3[k2];
        printf("%d\n", v);
    }

    /* Comparisons across signedness. */
    printf("%d %d %d %d\n", m3 < (int)u7, (unsigned)m3 > u7, uc200 > sc100, cm17 < uc5);
    printf("%d %d %d\n", uc200 == 200, cm17 == -17, (unsigned char)cm17 == 239);
    return 0;
}
