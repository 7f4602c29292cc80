/* The heaps by name: the near heap (in DGROUP, small and medium only) and
   the far heap (DOS memory, every model). malloc uses the near heap when
   data pointers are near and the far heap when they are far. */
#ifndef _MALLOC_H
#define _MALLOC_H

#include <_defs.h>

void far *_fmalloc(size_t size);
void far *_fcalloc(size_t count, size_t size);
void far *_frealloc(void far *p, size_t size);
void _ffree(void far *p);
size_t _fmsize(void far *p);

void near *_nmalloc(size_t size);
void near *_nrealloc(void near *p, size_t size);
void _nfree(void near *p);
size_t _nmsize(void near *p);

void *malloc(size_t size);
void *calloc(size_t count, size_t size);
void *realloc(void *p, size_t size);
void free(void *p);

#endif
