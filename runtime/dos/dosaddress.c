/*
 * Splits a data pointer into the segment and offset that DOS calls take in registers.
 */
#include "doscall.h"

void __dos_address(const void *p, unsigned *segment, unsigned *offset)
{
#ifdef _FAR_DATA
    *segment = __segment_of(p);
    *offset = __offset_of(p);
#else
    /* A near pointer is only an offset; its segment is the current DS. */
    struct SREGS s;
    segread(&s);
    *segment = s.ds;
    *offset = (unsigned)p;
#endif
}
