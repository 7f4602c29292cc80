/* Writing out a stream's buffer. */
#include <errno.h>
#include "os.h"
#include "streams.h"

int __stream_flush(FILE *f)
{
    int n, written;
    if (!(f->_flags & _F_WRITING))
        return 0;
    n = (int)(f->_ptr - f->_base);
    /* The buffer is emptied before the write, so its bytes are dropped even when the write fails. */
    f->_ptr = f->_base;
    /* Zero room on an unbuffered stream sends every fputc through __stream_put, which flushes at
       once. */
    f->_wcount = (f->_flags & _F_NOBUF) ? 0 : (int)f->_size;
    if (n == 0)
        return 0;
    /* The handle may have moved since the last flush, so appended data seeks to the end each time. */
    if ((f->_flags & _F_APPEND) && __os_seek(f->_handle, 0L, 2) == -1L) {
        f->_flags |= _F_ERR;
        return EOF;
    }
    written = __os_write(f->_handle, f->_base, (unsigned)n);
    if (written == n)
        return 0;
    /* A short write without an error is taken as a full disk: 300 of 512 bytes gives ENOSPC. A
       negative result leaves errno alone. */
    if (written >= 0)
        errno = ENOSPC;
    f->_flags |= _F_ERR;
    return EOF;
}
