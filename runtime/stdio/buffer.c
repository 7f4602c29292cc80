/* The buffer of a stream from fopen: BUFSIZ bytes from the heap, or none
   when the heap is exhausted. */
#include <stdlib.h>
#include "os.h"
#include "streams.h"

void __stream_buffer(FILE *f)
{
    int info = __os_devinfo(f->_handle);
    f->_flags |= _F_SETUP;
    if (info != -1 && (info & 0x80))
        f->_flags |= _F_DEVICE | _F_LINE;
    f->_base = (unsigned char *)malloc(BUFSIZ);
    if (f->_base) {
        f->_size = BUFSIZ;
        f->_flags |= _F_OWNBUF;
    } else {
        f->_base = &f->_one;
        f->_size = 1;
        f->_flags |= _F_NOBUF;
    }
    f->_ptr = f->_base;
    f->_rcount = f->_wcount = 0;
}
