/* One byte given back: read again next; a later positioning forgets it. */
#include "streams.h"

int ungetc(int c, FILE *f)
{
    if (c == EOF || (f->_flags & _F_UNGOT) || !(f->_flags & _F_READ))
        return EOF;
    if (__stream_start_reading(f))
        return EOF;
    f->_flags = (f->_flags | _F_UNGOT) & ~_F_EOF;
    f->_ungot = (unsigned char)c;
    f->_saved = f->_rcount;
    f->_rcount = 0;
    return (unsigned char)c;
}
