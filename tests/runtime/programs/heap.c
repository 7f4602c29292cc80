/* The heap under fragmentation patterns, realloc in place and moved,
   calloc, exhaustion (NULL, and the heap still usable after), and the far
   heap in every model. Each step prints a line; "bad" lines are faults. */
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SLOTS 200

static char *slot[SLOTS];
static unsigned size[SLOTS];

static unsigned long seed = 1;

static unsigned next(unsigned n)
{
    seed = (seed * 1103515245UL + 12345UL) & 0xFFFFFFFFUL;
    return (unsigned)((seed >> 8) % n);
}

/* Fills a block with a pattern of its slot; 0 when a block was damaged. */
static void fill(int i)
{
    memset(slot[i], (char)(i + size[i]), size[i]);
}

static int intact(int i)
{
    unsigned k;
    for (k = 0; k < size[i]; k++)
        if (slot[i][k] != (char)(i + size[i]))
            return 0;
    return 1;
}

int main(void)
{
    int round, i, bad = 0, failures = 0;
    char far *fp[40];
    long total = 0;
    for (round = 0; round < 3000; round++) {
        i = (int)next(SLOTS);
        if (slot[i]) {
            if (!intact(i))
                bad++;
            if (next(3) == 0) {
                unsigned n = next(700) + 1;
                char *p = (char *)realloc(slot[i], n);
                if (p) {
                    unsigned keep = n < size[i] ? n : size[i];
                    unsigned k;
                    for (k = 0; k < keep; k++)
                        if (p[k] != (char)(i + size[i]))
                            bad++;
                    slot[i] = p;
                    size[i] = n;
                    fill(i);
                } else {
                    failures++;
                }
            } else {
                free(slot[i]);
                slot[i] = 0;
            }
        } else {
            size[i] = next(next(2) ? 40 : 900) + 1;
            slot[i] = (char *)malloc(size[i]);
            if (slot[i])
                fill(i);
            else
                failures++;
        }
    }
    for (i = 0; i < SLOTS; i++) {
        if (slot[i] && !intact(i))
            bad++;
        free(slot[i]);
        slot[i] = 0;
    }
    printf("fragmentation bad %d failures few %d\n", bad, failures < 20);

    /* calloc zeroes; a product that overflows is refused. */
    {
        unsigned char *z = (unsigned char *)calloc(100, 3);
        unsigned k, nonzero = 0;
        for (k = 0; k < 300; k++)
            nonzero += z[k] != 0;
        printf("calloc %d zero %d overflow %d\n", z != 0, nonzero == 0, calloc(0x8000u, 4) == 0);
        free(z);
    }

    /* Exhaustion: allocate until NULL, then all of it is usable again. */
    {
        int n = 0;
        while (n < SLOTS && (slot[n] = (char *)malloc(4000)) != 0)
            n++;
        printf("exhausted %d\n", n > 0 && n < SLOTS);
        while (n > 0)
            free(slot[--n]);
        slot[0] = (char *)malloc(4000);
        printf("usable again %d\n", slot[0] != 0);
        free(slot[0]);
    }

    /* The far heap, in every model. */
    for (i = 0; i < 40; i++) {
        fp[i] = (char far *)_fmalloc(3000);
        if (fp[i]) {
            _fmemset(fp[i], i, 3000);
            total += 3000;
        }
    }
    bad = 0;
    for (i = 0; i < 40; i += 2) {
        unsigned k;
        if (!fp[i])
            continue;
        for (k = 0; k < 3000; k++)
            if (fp[i][k] != (char)i)
                bad++;
        _ffree(fp[i]);
        fp[i] = 0;
    }
    for (i = 1; i < 40; i += 2)
        _ffree(fp[i]);
    fp[0] = (char far *)_fmalloc(60000u);
    printf("far %ld bad %d big %d\n", total, bad, fp[0] != 0);
    _ffree(fp[0]);
    printf("malloc 0 %d, huge %d\n", malloc(0) != 0, malloc(65530u) == 0);
    return 0;
}
