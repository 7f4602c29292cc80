/* The slow path of output: starts writing (ending a run of reads), turns
   a new line into CR LF in text mode, and writes the buffer out when it is
   full, after a new line on a line-buffered stream, or at once when the
   stream is unbuffered. */
#include <errno.h>
#include "streams.h"

static int store(FILE *f, unsigned char c)
{
    if (f->_ptr == f->_base + f->_size && __stream_flush(f))
        return EOF;
    *f->_ptr++ = c;
    return 0;
}

int __stream_put(int c, FILE *f)
{
    unsigned char b = (unsigned char)c;
    unsigned flags;
    if (!(f->_flags & _F_WRITE)) {
        f->_flags |= _F_ERR;
        errno = EBADF;
        return EOF;
    }
    if (!(f->_flags & _F_SETUP))
        __stream_setup(f);
    if ((f->_flags & _F_READING) && __stream_unread(f))
        return EOF;
    if (!(f->_flags & _F_WRITING)) {
        f->_flags |= _F_WRITING;
        f->_ptr = f->_base;
    }
    flags = f->_flags;
    if (b == '\n' && (flags & _F_TEXT) && store(f, '\r'))
        return EOF;
    if (store(f, b))
        return EOF;
    if (((flags & _F_NOBUF) || ((flags & _F_LINE) && b == '\n')) && __stream_flush(f))
        return EOF;
    f->_wcount = (flags & _F_NOBUF) ? 0 : (int)(f->_base + f->_size - f->_ptr);
    return b;
}
