/* Zeroed memory for count objects of size bytes, NULL when the product
   does not fit in size_t. */
#include <malloc.h>
#include <string.h>

void *calloc(size_t count, size_t size)
{
    void *p;
    unsigned long total = (unsigned long)count * size;
    if (total > 0xFFFFUL)
        return 0;
    p = malloc((size_t)total);
    if (p)
        memset(p, 0, (size_t)total);
    return p;
}
