/* Pseudo-random numbers: a 32-bit linear congruential generator whose bits
   16 to 30 are returned. */
#include <stdlib.h>

static unsigned long state = 1;

int rand(void)
{
    state = state * 1103515245UL + 12345UL;
    return (int)((state >> 16) & 0x7FFF);
}

void srand(unsigned seed)
{
    state = seed;
}
