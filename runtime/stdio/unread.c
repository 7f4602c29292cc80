/* Ending a run of reads: the handle is moved back over what was read ahead
   (a device cannot be, its buffered input is dropped). */
#include "os.h"
#include "streams.h"

int __stream_unread(FILE *f)
{
    long back;
    if (!(f->_flags & _F_READING))
        return 0;
    back = (f->_flags & _F_UNGOT) ? (long)f->_saved + 1 : (long)f->_rcount;
    f->_flags &= ~(_F_READING | _F_UNGOT);
    f->_rcount = 0;
    f->_ptr = f->_base;
    if (back == 0 || (f->_flags & _F_DEVICE))
        return 0;
    if (__os_seek(f->_handle, -back, 1) == -1L) {
        f->_flags |= _F_ERR;
        return EOF;
    }
    return 0;
}
