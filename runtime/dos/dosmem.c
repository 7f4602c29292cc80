/* _dos_ memory blocks. */
#include "doscall.h"

/* On failure segment receives the size in paragraphs of the largest free block, not a segment, so
   check the return value before using it. */
unsigned _dos_allocmem(unsigned paragraphs, unsigned *segment)
{
    union REGS r;
    struct SREGS s;
    unsigned e;
    segread(&s);
    r.x.ax = 0x4800;
    r.x.bx = paragraphs;
    e = __dos_call(&r, &s);
    *segment = e ? r.x.bx : r.x.ax;
    return e;
}

unsigned _dos_freemem(unsigned segment)
{
    union REGS r;
    struct SREGS s;
    segread(&s);
    /* ES names the block to act on and must be set after segread, which would overwrite it. */
    s.es = segment;
    r.x.ax = 0x4900;
    return __dos_call(&r, &s);
}

/* The largest possible size is reported only on failure, and largest may be null when the caller
   does not need it. */
unsigned _dos_setblock(unsigned paragraphs, unsigned segment, unsigned *largest)
{
    union REGS r;
    struct SREGS s;
    unsigned e;
    segread(&s);
    s.es = segment;
    r.x.ax = 0x4A00;
    r.x.bx = paragraphs;
    e = __dos_call(&r, &s);
    if (e && largest)
        *largest = r.x.bx;
    return e;
}
