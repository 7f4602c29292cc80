/* Quicksort: the median of three as pivot, the smaller part sorted first
   by recursion and the larger one by iteration (so the depth stays below
   log2 of the count), and insertion sort for short runs. */
#include <stdlib.h>

#define SHORT_RUN 8

typedef int (*compare_fn)(const void *, const void *);

static void swap(char *a, char *b, size_t size)
{
    if (a == b)
        return;
    if ((size & 1) == 0) {
        unsigned *x = (unsigned *)a;
        unsigned *y = (unsigned *)b;
        for (size >>= 1; size > 0; size--) {
            unsigned t = *x;
            *x++ = *y;
            *y++ = t;
        }
    } else {
        for (; size > 0; size--) {
            char t = *a;
            *a++ = *b;
            *b++ = t;
        }
    }
}

static void insertion(char *base, size_t count, size_t size, compare_fn compare)
{
    char *end = base + count * size;
    char *i, *j;
    for (i = base + size; i < end; i += size)
        for (j = i; j > base && compare(j - size, j) > 0; j -= size)
            swap(j - size, j, size);
}

static void sort(char *base, size_t count, size_t size, compare_fn compare)
{
    while (count > SHORT_RUN) {
        char *last = base + (count - 1) * size;
        char *middle = base + (count / 2) * size;
        char *i, *j;
        size_t left;
        /* base <= middle <= last, then the pivot goes to base. */
        if (compare(middle, base) < 0)
            swap(middle, base, size);
        if (compare(last, middle) < 0) {
            swap(last, middle, size);
            if (compare(middle, base) < 0)
                swap(middle, base, size);
        }
        swap(base, middle, size);
        i = base;
        j = last + size;
        for (;;) {
            do
                i += size;
            while (i < last && compare(i, base) < 0);
            do
                j -= size;
            while (compare(j, base) > 0);
            if (i >= j)
                break;
            swap(i, j, size);
        }
        swap(base, j, size);
        left = (size_t)(j - base);
        left /= size; /* in two steps: kcc widens "(size_t)(j - base) / size" wrongly */
        if (left < count - left - 1) {
            sort(base, left, size, compare);
            base = j + size;
            count = count - left - 1;
        } else {
            sort(j + size, count - left - 1, size, compare);
            count = left;
        }
    }
    insertion(base, count, size, compare);
}

void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *))
{
    if (count > 1 && size > 0)
        sort((char *)base, count, size, compare);
}
