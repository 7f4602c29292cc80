/* qsort over generated arrays (sorted, reversed, equal, random, of ints
   and of structures), checked by bsearch and printed as checksums: the
   same results as the host's. */
#include <stdio.h>
#include <stdlib.h>
#include "pinned.h"

/* Sorts int arrays of five patterns and many lengths, then one array of structures, and prints
   what can be compared between two builds. Each int array is filled, sorted, checked for order,
   folded into a checksum and searched with the same comparison function that sorted it, as bsearch
   requires. The records come last and draw on the same generator, so their contents depend on the
   draws made before. */
struct record {
    int key;
    char tag[3];
};

static int by_int(const void *a, const void *b)
{
    /* Compared rather than subtracted: with a 16-bit int, 32767 minus -32768 would overflow. */
    int x = *(const int *)a, y = *(const int *)b;
    return x < y ? -1 : x > y;
}

static int by_key(const void *a, const void *b)
{
    const struct record *x = (const struct record *)a, *y = (const struct record *)b;
    if (x->key != y->key)
        return x->key < y->key ? -1 : 1;
    /* Records equal in key and first letter may end in any order. The second letter differs among
       them but is not printed. */
    return (x->tag[0] - y->tag[0]);
}

static int values[3000];
static struct record records[500];

int main(void)
{
    unsigned n, pattern, i;
    for (pattern = 0; pattern < 5; pattern++) {
        /* Lengths run from 0 to 20 one by one, then 60, 180, 540 and 1620; the next, 4860, ends
           the loop. */
        for (n = 0; n <= 3000; n = n < 20 ? n + 1 : n * 3) {
            unsigned long sum = 0;
            int ordered = 1;
            for (i = 0; i < n; i++) {
                switch (pattern) {
                case 0: values[i] = (int)i; break;
                case 1: values[i] = (int)(n - i); break;
                case 2: values[i] = 7; break;
                case 3: values[i] = next_int(); break;
                default: values[i] = (int)next_below(10); break;
                }
            }
            qsort(values, n, sizeof values[0], by_int);
            for (i = 0; i < n; i++) {
                if (i > 0 && values[i - 1] > values[i])
                    ordered = 0;
                /* Masking the value to 16 bits makes negative ones add the same amount for any int
                   width. */
                sum = (sum * 33 + ((unsigned)values[i] & 0xFFFFu)) & 0xFFFFFFUL;
            }
            printf("sort %u %u %d %lu", pattern, n, ordered, sum);
            if (n > 0) {
                int key = values[n / 2];
                /* Among duplicates bsearch may return any match, so the value is compared and not
                   the position. */
                int *found = (int *)bsearch(&key, values, n, sizeof values[0], by_int);
                int missing = 32767;
                printf(" found=%d", found ? *found == key : -1);
                /* The generated pattern can contain 32767, which then sorts last. Only a hit
                   without it there counts as 1. */
                printf(" missing=%d", bsearch(&missing, values, n, sizeof values[0], by_int) != 0 && values[n - 1] != 32767);
            }
            printf("\n");
        }
    }
    for (i = 0; i < 500; i++) {
        records[i].key = (int)next_below(50);
        records[i].tag[0] = (char)('a' + next_below(26));
        records[i].tag[1] = (char)('A' + i % 26);
        records[i].tag[2] = 0;
    }
    qsort(records, 500, sizeof records[0], by_key);
    for (i = 0; i < 500; i += 25)
        printf("record %u %d %c\n", i, records[i].key, records[i].tag[0]);
    return 0;
}
