/* The far heap, in every model: arenas of at most 64 KB from DOS memory
   blocks. An arena's first paragraph holds its header; its blocks follow,
   so every pointer handed out is arena:offset and free finds the arena
   from the segment. An arena that becomes empty goes back to DOS. */
#include <malloc.h>
#include <string.h>
#include "doscall.h"
#include "os.h"

#define HEAP_Q far
#define BASE base
static char far *base;
#include "arena.h"

/* The arena header, at offset 0. */
#define NEXT 0   /* the next arena's segment, 0 at the end */
#define END 2    /* the offset just past its last block */
#define FREE 4   /* the offset of its first free block */
#define FIRST 16 /* where its blocks start */

/* Arenas are asked for at least this size (paragraphs), at most 64 KB. */
#define ARENA_STEP 0x200u
#define ARENA_MAX 0xFFFu

static unsigned first_arena;
static unsigned last_used;

static void use(unsigned segment)
{
    base = (char far *)__far_pointer(segment, 0);
}

/* Takes a block from the arena in use; the data's offset, or 0. */
static unsigned take(unsigned need)
{
    unsigned head = W(FREE);
    unsigned p = arena_take(&head, need);
    W(FREE) = head;
    return p;
}

static void give(unsigned b)
{
    unsigned head = W(FREE);
    arena_give(&head, b);
    W(FREE) = head;
}

/* Links in a new arena able to hold a block of need bytes and makes it
   the one in use; 0 when DOS has no memory for it. */
static int new_arena(unsigned need)
{
    unsigned fit = (unsigned)(((unsigned long)need + FIRST + 15) >> 4);
    unsigned paragraphs = fit < ARENA_STEP ? ARENA_STEP : fit;
    unsigned segment;
    if (fit > ARENA_MAX)
        return 0;
    segment = __os_alloc(paragraphs);
    if (!segment && paragraphs > fit) {
        paragraphs = fit;
        segment = __os_alloc(paragraphs);
    }
    if (!segment)
        return 0;
    use(segment);
    W(NEXT) = first_arena;
    W(END) = paragraphs << 4;
    W(FREE) = 0;
    W(FIRST) = (paragraphs << 4) - FIRST;
    give(FIRST);
    first_arena = segment;
    return 1;
}

void far *_fmalloc(size_t n)
{
    unsigned need = block_size(n);
    unsigned segment, p;
    if (!need)
        return 0;
    if (last_used) {
        use(last_used);
        p = take(need);
        if (p)
            return base + p;
    }
    for (segment = first_arena; segment; segment = W(NEXT)) {
        use(segment);
        p = take(need);
        if (p) {
            last_used = segment;
            return base + p;
        }
    }
    if (!new_arena(need))
        return 0;
    last_used = first_arena;
    return base + take(need);
}

/* Gives an arena that holds no block any more back to DOS. */
static void release_if_empty(unsigned segment)
{
    unsigned s, previous = 0;
    if (W(FREE) != FIRST || W(FIRST) != W(END) - FIRST)
        return;
    for (s = first_arena; s && s != segment;) {
        previous = s;
        use(s);
        s = W(NEXT);
    }
    if (!s)
        return;
    use(segment);
    if (previous) {
        unsigned next = W(NEXT);
        use(previous);
        W(NEXT) = next;
    } else {
        first_arena = W(NEXT);
    }
    if (last_used == segment)
        last_used = 0;
    __os_free(segment);
}

void _ffree(void far *p)
{
    unsigned segment;
    if (!p)
        return;
    segment = __segment_of(p);
    use(segment);
    give(__offset_of(p) - 2);
    release_if_empty(segment);
}

void far *_frealloc(void far *p, size_t n)
{
    unsigned need = block_size(n);
    unsigned offset;
    void far *q;
    if (!p)
        return _fmalloc(n);
    if (!need)
        return 0;
    use(__segment_of(p));
    offset = __offset_of(p);
    {
        unsigned head = W(FREE);
        int done = arena_resize(&head, offset, need, W(END));
        W(FREE) = head;
        if (done)
            return p;
    }
    q = _fmalloc(n);
    if (q) {
        unsigned old;
        use(__segment_of(p));
        old = arena_data_size(offset);
        _fmemcpy(q, p, old < n ? old : n);
        _ffree(p);
    }
    return q;
}

size_t _fmsize(void far *p)
{
    use(__segment_of(p));
    return arena_data_size(__offset_of(p));
}
