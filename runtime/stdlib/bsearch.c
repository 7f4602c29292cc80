/*
 * Binary search of an array that must be sorted ascending by compare; the candidates are the count
 * elements from low. Among equal elements, whichever is probed first is returned.
 */
#include <stdlib.h>

void *bsearch(const void *key, const void *base, size_t count, size_t size,
              int (*compare)(const void *, const void *))
{
    const char *low = (const char *)base;
    while (count > 0) {
        const char *middle = low + (count / 2) * size;
        int c = compare(key, middle);
        if (c == 0)
            return (void *)middle;
        if (c > 0) {
            low = middle + size;
            /* Drops the middle and all before it: of 8 elements the middle is index 4, leaving 3. */
            count -= count / 2 + 1;
        } else {
            /* Keeps only the elements before the middle: 8 become 4. */
            count /= 2;
        }
    }
    return 0;
}
