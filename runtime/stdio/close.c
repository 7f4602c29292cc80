/* Closing a stream: its output written out, its handle closed, its buffer
   freed, a temporary file removed. The FILE becomes free. */
#include <stdlib.h>
#include "os.h"
#include "streams.h"

int __stream_close(FILE *f)
{
    int r = 0;
    if (f->_flags & _F_WRITING)
        r = __stream_flush(f);
    if (__os_close(f->_handle) == -1)
        r = EOF;
    if (f->_flags & _F_OWNBUF)
        free(f->_base);
    if (f->_tmpnum) {
        char name[L_tmpnam];
        __os_remove(__tmp_name(name, f->_tmpnum));
    }
    f->_flags = 0;
    f->_base = f->_ptr = 0;
    f->_rcount = f->_wcount = 0;
    f->_tmpnum = 0;
    return r;
}
