/* qsort of 10,000 ints in random order. */
#include <stdio.h>
#include <stdlib.h>

static int values[10000];

static int by_value(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    /* Compares instead of subtracting, since 30000 - (-30000) would overflow a 16-bit int. */
    return x < y ? -1 : x > y;
}

int main(void)
{
    unsigned long x = 1;
    int i;
    for (i = 0; i < 10000; i++) {
        /* The mask keeps the sequence the same where long is wider than 32 bits. */
        x = (x * 1103515245UL + 12345UL) & 0xFFFFFFFFUL;
        values[i] = (int)(x >> 16);
    }
    qsort(values, 10000, sizeof values[0], by_value);
    for (i = 1; i < 10000; i++)
        if (values[i - 1] > values[i])
            return 1;
    return 0;
}
