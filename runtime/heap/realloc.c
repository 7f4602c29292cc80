/* realloc on the model's heap; size 0 frees. */
#include <malloc.h>

void *realloc(void *p, size_t n)
{
    if (p && n == 0) {
        free(p);
        return 0;
    }
#ifdef _FAR_DATA
    return _frealloc(p, n);
#else
    return _nrealloc(p, n);
#endif
}
