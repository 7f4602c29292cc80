/* Memory without DOS. The near heap may grow to the end of DGROUP. Far
   blocks are cut from [_nos_memory_start, _nos_memory_end) in order (a
   start of 0: the paragraph after 64 KB of DGROUP); only the last one can
   be freed or resized. */
#include <dos.h>
#include <errno.h>
#include "nos.h"
#include "os.h"

static unsigned next_free;
static unsigned last_block;

int __os_grow(unsigned top)
{
    if (top > 0xFFF0u) {
        errno = ENOMEM;
        return -1;
    }
    return 0;
}

unsigned __os_alloc(unsigned paragraphs)
{
    unsigned segment;
    if (!next_free) {
        struct SREGS s;
        segread(&s);
        next_free = _nos_memory_start ? _nos_memory_start : s.ds + 0x1000u;
    }
    if (paragraphs > _nos_memory_end - next_free) {
        errno = ENOMEM;
        return 0;
    }
    segment = next_free;
    next_free += paragraphs;
    last_block = segment;
    return segment;
}

int __os_free(unsigned segment)
{
    if (segment == last_block) {
        next_free = segment;
        last_block = 0;
    }
    return 0;
}

int __os_resize(unsigned segment, unsigned paragraphs)
{
    if (segment != last_block || paragraphs > _nos_memory_end - segment) {
        errno = ENOMEM;
        return -1;
    }
    next_free = segment + paragraphs;
    return 0;
}
