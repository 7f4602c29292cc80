/* The position of the next byte to read or write: the handle's, less what
   was read ahead, plus what waits to be written. */
#include "os.h"
#include "streams.h"

long ftell(FILE *f)
{
    long pos;
    if ((f->_flags & (_F_WRITING | _F_APPEND)) == (_F_WRITING | _F_APPEND) && __stream_flush(f))
        return -1L;
    pos = __os_seek(f->_handle, 0L, 1);
    if (pos == -1L)
        return -1L;
    if (f->_flags & _F_READING)
        pos -= (f->_flags & _F_UNGOT) ? (long)f->_saved + 1 : (long)f->_rcount;
    else if (f->_flags & _F_WRITING)
        pos += (long)(f->_ptr - f->_base);
    return pos;
}
