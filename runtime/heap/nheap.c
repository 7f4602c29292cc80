/* The near heap: one arena in DGROUP from the stack's top upward, grown by
   asking DOS for more of the program's block (up to 64 KB of DGROUP). */
#include <malloc.h>
#include <string.h>
#include "os.h"

#define HEAP_Q near
#define BASE ((char near *)0)
#include "arena.h"

/* Memory asked for at least at a time, so that small requests do not each
   resize the program's block. */
#define GROW_STEP 1024u
#define HEAP_LIMIT 0xFFF0u

static unsigned free_list;

/* Adds at least need bytes at the top of the heap; 0 when DOS has none. */
static int grow(unsigned need)
{
    unsigned top = __heaptop;
    unsigned room = HEAP_LIMIT - top;
    unsigned step = need < GROW_STEP ? GROW_STEP : need;
    if (top > HEAP_LIMIT || need > room)
        return 0;
    if (step > room)
        step = room;
    if (__os_grow(top + step) != 0) {
        step = need;
        if (__os_grow(top + step) != 0)
            return 0;
    }
    __heaptop = top + step;
    W(top) = step;
    arena_give(&free_list, top);
    return 1;
}

void near *_nmalloc(size_t n)
{
    unsigned need = block_size(n);
    unsigned p;
    if (!need)
        return 0;
    p = arena_take(&free_list, need);
    if (!p && grow(need))
        p = arena_take(&free_list, need);
    return (void near *)p;
}

void _nfree(void near *p)
{
    if (p)
        arena_give(&free_list, (unsigned)p - 2);
}

void near *_nrealloc(void near *p, size_t n)
{
    unsigned need = block_size(n);
    void near *q;
    if (!p)
        return _nmalloc(n);
    if (!need)
        return 0;
    if (arena_resize(&free_list, (unsigned)p, need, __heaptop))
        return p;
    q = _nmalloc(n);
    if (q) {
        unsigned old = arena_data_size((unsigned)p);
        memcpy(q, p, old < n ? old : n);
        _nfree(p);
    }
    return q;
}

size_t _nmsize(void near *p)
{
    return arena_data_size((unsigned)p);
}
