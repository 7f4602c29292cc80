/* Moves a stream: pending output is written, read-ahead and a byte given
   back are dropped, and the end-of-file indicator is cleared. */
#include <errno.h>
#include "os.h"
#include "streams.h"

int fseek(FILE *f, long offset, int whence)
{
    if (whence < 0 || whence > 2) {
        errno = EINVAL;
        return -1;
    }
    if (whence == 1) {
        long here = ftell(f);
        if (here == -1L)
            return -1;
        offset += here;
        whence = 0;
    }
    if ((f->_flags & _F_WRITING) && __stream_flush(f))
        return -1;
    f->_flags &= ~(_F_READING | _F_WRITING | _F_UNGOT | _F_EOF);
    f->_rcount = f->_wcount = 0;
    f->_ptr = f->_base;
    if (whence == 0 && offset < 0) {
        errno = EINVAL;
        return -1;
    }
    return __os_seek(f->_handle, offset, whence) == -1L ? -1 : 0;
}
