/* One byte given back: read again next; a later positioning forgets it. */
#include "streams.h"

int ungetc(int c, FILE *f)
{
    if (c == EOF || (f->_flags & _F_UNGOT) || !(f->_flags & _F_READ))
        return EOF;
    if (f->_flags & _F_WRITING) {
        if (__stream_flush(f))
            return EOF;
        f->_flags &= ~_F_WRITING;
        f->_wcount = 0;
    }
    if (!(f->_flags & _F_READING)) {
        if (!(f->_flags & _F_SETUP))
            __stream_setup(f);
        f->_flags |= _F_READING;
        f->_rcount = 0;
        f->_ptr = f->_base;
        __unread_hook = __stream_unread;
    }
    f->_flags = (f->_flags | _F_UNGOT) & ~_F_EOF;
    f->_ungot = (unsigned char)c;
    f->_saved = f->_rcount;
    f->_rcount = 0;
    return (unsigned char)c;
}
