/* malloc and free on the model's heap. */
#include <malloc.h>

#ifdef _FAR_DATA
void *malloc(size_t n)
{
    return _fmalloc(n);
}

void free(void *p)
{
    _ffree(p);
}
#else
void *malloc(size_t n)
{
    return _nmalloc(n);
}

void free(void *p)
{
    _nfree(p);
}
#endif
