/* The allocator of one arena: a run of memory addressed by 16-bit offsets
   from BASE, cut into blocks. A block starts with a word holding its size
   in bytes (header included, even) with bit 0 set while it is in use. A
   free block's second word is the offset of the next free block; the free
   blocks are listed in address order, and neighbours merge when freed.
   Offset 0 is never a block, so it ends the list.

   The file that includes this defines HEAP_Q (near or far) and BASE (a
   char HEAP_Q * expression) first. */

#define W(o) (*(unsigned HEAP_Q *)(BASE + (o)))
#define USED 1u
#define MIN_BLOCK 4u

/* The block size for a request of n bytes, or 0 when it cannot be. */
static unsigned block_size(unsigned n)
{
    if (n > 0xFFE0u)
        return 0;
    n = (n + 3u) & ~1u;
    return n < MIN_BLOCK ? MIN_BLOCK : n;
}

/* Takes a block of `need` bytes from the free list at *head (first fit;
   the end of a larger block is split off); the offset of its data, or 0. */
static unsigned arena_take(unsigned *head, unsigned need)
{
    unsigned prev = 0, b = *head;
    while (b) {
        unsigned size = W(b);
        if (size >= need) {
            if (size - need >= MIN_BLOCK) {
                W(b) = size - need;
                b += size - need;
                W(b) = need | USED;
                return b + 2;
            }
            if (prev)
                W(prev + 2) = W(b + 2);
            else
                *head = W(b + 2);
            W(b) |= USED;
            return b + 2;
        }
        prev = b;
        b = W(b + 2);
    }
    return 0;
}

/* Puts the block at b (size in its header, in use or not) on the free
   list, merged with free neighbours. */
static void arena_give(unsigned *head, unsigned b)
{
    unsigned prev = 0, next = *head;
    W(b) &= ~USED;
    while (next && next < b) {
        prev = next;
        next = W(next + 2);
    }
    if (next && b + W(b) == next) {
        W(b) += W(next);
        W(b + 2) = W(next + 2);
    } else {
        W(b + 2) = next;
    }
    if (prev && prev + W(prev) == b) {
        W(prev) += W(b);
        W(prev + 2) = W(b + 2);
    } else if (prev) {
        W(prev + 2) = b;
    } else {
        *head = b;
    }
}

/* Changes the size of the block whose data is at offset p in place:
   shrinks it, or grows it into a free block right after it that is large
   enough (end = the arena's end). 1 when done, 0 when it must move. */
static int arena_resize(unsigned *head, unsigned p, unsigned need, unsigned end)
{
    unsigned b = p - 2;
    unsigned size = W(b) & ~USED;
    unsigned after = b + size;
    if (need <= size) {
        if (size - need >= MIN_BLOCK) {
            W(b) = need | USED;
            W(b + need) = size - need;
            arena_give(head, b + need);
        }
        return 1;
    }
    if (after < end && !(W(after) & USED) && size + W(after) >= need) {
        unsigned prev = 0, f = *head;
        unsigned total = size + W(after);
        while (f != after) {
            prev = f;
            f = W(f + 2);
        }
        if (prev)
            W(prev + 2) = W(after + 2);
        else
            *head = W(after + 2);
        W(b) = total | USED;
        if (total - need >= MIN_BLOCK) {
            W(b) = need | USED;
            W(b + need) = total - need;
            arena_give(head, b + need);
        }
        return 1;
    }
    return 0;
}

/* The data size of the block whose data is at offset p. */
static unsigned arena_data_size(unsigned p)
{
    return (W(p - 2) & ~USED) - 2;
}
