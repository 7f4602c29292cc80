/* Zeroed far memory for count objects of size bytes. */
#include <malloc.h>
#include <string.h>

void far *_fcalloc(size_t count, size_t size)
{
    void far *p;
    unsigned long total = (unsigned long)count * size;
    if (total > 0xFFFFUL)
        return 0;
    p = _fmalloc((size_t)total);
    if (p)
        _fmemset(p, 0, (size_t)total);
    return p;
}
