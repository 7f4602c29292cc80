/* The slow path of input: the byte given back by ungetc, the start of a
   run of reads (writing out pending output first), refilling, and the text
   mode rules: CR before LF is dropped, Ctrl-Z ends the file. */
#include <errno.h>
#include "os.h"
#include "streams.h"

/* Refills the buffer; the count read, 0 at the end, -1 on an error. */
static int fill(FILE *f)
{
    int n;
    if (f == stdin && (stdout->_flags & _F_WRITING))
        __stream_flush(stdout);
    n = __os_read(f->_handle, f->_base, f->_size);
    f->_ptr = f->_base;
    if (n <= 0) {
        f->_rcount = 0;
        f->_flags |= n < 0 ? _F_ERR : _F_EOF;
        return n;
    }
    f->_rcount = n;
    return n;
}

int __stream_start_reading(FILE *f)
{
    if (!(f->_flags & _F_SETUP))
        __stream_setup(f);
    if (f->_flags & _F_WRITING) {
        if (__stream_flush(f))
            return EOF;
        f->_flags &= ~_F_WRITING;
        f->_wcount = 0;
    }
    if (!(f->_flags & _F_READING)) {
        f->_flags |= _F_READING;
        f->_rcount = 0;
        f->_ptr = f->_base;
        __unread_hook = __stream_unread;
    }
    return 0;
}

int __stream_get(FILE *f)
{
    unsigned char c;
    if (f->_flags & _F_UNGOT) {
        f->_flags &= ~_F_UNGOT;
        f->_rcount = f->_saved;
        return f->_ungot;
    }
    if (!(f->_flags & _F_READ)) {
        f->_flags |= _F_ERR;
        errno = EBADF;
        return EOF;
    }
    if (__stream_start_reading(f))
        return EOF;
    if (f->_flags & _F_EOF)
        return EOF;
    if (f->_rcount == 0 && fill(f) <= 0)
        return EOF;
    c = *f->_ptr;
    if (f->_flags & _F_TEXT) {
        if (c == 0x1A) {
            f->_flags |= _F_EOF;
            return EOF;
        }
        if (c == '\r') {
            f->_ptr++;
            if (--f->_rcount == 0 && fill(f) <= 0) {
                f->_flags &= ~_F_EOF;
                return '\r';
            }
            if (*f->_ptr != '\n')
                return '\r';
            c = '\n';
        }
    }
    f->_rcount--;
    f->_ptr++;
    return c;
}
