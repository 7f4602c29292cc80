/* qsort of 10,000 ints from a fixed pseudo-random sequence. */
#include <stdio.h>
#include <stdlib.h>

#define COUNT 10000

/* The library calls the comparator with the stack convention, also in a
   program compiled to pass arguments in registers (kcc -rc). */
#ifndef _KC_VERSION
#define _cdecl
#endif

static int values[COUNT];

static int _cdecl compare(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    return x < y ? -1 : x > y;
}

int main(void)
{
    unsigned seed = 12345u;
    int i;
    long check = 0;
    for (i = 0; i < COUNT; i++) {
        seed = seed * 25173u + 13849u;
        values[i] = (int)seed;
    }
    qsort(values, COUNT, sizeof values[0], compare);
    for (i = 1; i < COUNT; i++)
        if (values[i - 1] > values[i])
            return 1;
    for (i = 0; i < COUNT; i += 100)
        check += values[i];
    printf("%ld\n", check);
    return 0;
}
