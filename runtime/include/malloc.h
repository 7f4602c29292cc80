/* The heaps by name: the near heap (in DGROUP, small and medium only) and
   the far heap (DOS memory, every model). malloc uses the near heap when
   data pointers are near and the far heap when they are far. */
#ifndef _MALLOC_H
#define _MALLOC_H

#include <_call.h>
#include <_defs.h>

void far *_KCDECL _fmalloc(size_t size);
void far *_KCDECL _fcalloc(size_t count, size_t size);
void far *_KCDECL _frealloc(void far *p, size_t size);
void _KCDECL _ffree(void far *p);
size_t _KCDECL _fmsize(void far *p);

void near *_KCDECL _nmalloc(size_t size);
void near *_KCDECL _nrealloc(void near *p, size_t size);
void _KCDECL _nfree(void near *p);
size_t _KCDECL _nmsize(void near *p);

void *_KCDECL malloc(size_t size);
void *_KCDECL calloc(size_t count, size_t size);
void *_KCDECL realloc(void *p, size_t size);
void _KCDECL free(void *p);

#endif
