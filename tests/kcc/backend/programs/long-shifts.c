/* Shifts of long and unsigned long values by every kind of constant count:
   one bit at a time, across the two words (through a scratch register),
   by whole words and beyond, left, logical right and arithmetic right. */
#include <stdio.h>

long vals[] = {0x12345678L, -0x12345678L, 1L, -1L, 0x7FFFFFFFL, (long)0x80000000UL, 0x00FF00FFL};

#define ALL(k)                                                                     \
    for (i = 0; i < 7; i++) {                                                      \
        long v = vals[i];                                                          \
        unsigned long u = (unsigned long)v;                                        \
        printf("%d %ld %ld %lu\n", k, v << k, v >> k, u >> k);                     \
    }

int main(void)
{
    int i;
    ALL(1) ALL(2) ALL(3) ALL(4) ALL(5) ALL(7) ALL(8) ALL(11) ALL(15)
    ALL(16) ALL(17) ALL(20) ALL(24) ALL(30) ALL(31)
    return 0;
}
