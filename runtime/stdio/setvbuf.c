/* Chooses a stream's buffering before its first transfer: full, line or
   none, in the caller's buffer or one from the heap. */
#include <stdlib.h>
#include "streams.h"

int setvbuf(FILE *f, char *buffer, int mode, size_t size)
{
    if (mode != _IOFBF && mode != _IOLBF && mode != _IONBF)
        return -1;
    if (!(f->_flags & _F_SETUP))
        __stream_setup(f);
    if (f->_flags & _F_WRITING)
        __stream_flush(f);
    if (f->_flags & _F_OWNBUF)
        free(f->_base);
    f->_flags &= ~(_F_OWNBUF | _F_LINE | _F_NOBUF | _F_READING | _F_WRITING);
    f->_rcount = f->_wcount = 0;
    if (mode == _IONBF || size == 0) {
        f->_base = &f->_one;
        f->_size = 1;
        f->_flags |= _F_NOBUF;
    } else {
        if (!buffer) {
            buffer = (char *)malloc(size);
            if (!buffer) {
                f->_base = &f->_one;
                f->_size = 1;
                f->_flags |= _F_NOBUF;
                return -1;
            }
            f->_flags |= _F_OWNBUF;
        }
        f->_base = (unsigned char *)buffer;
        f->_size = size;
        if (mode == _IOLBF)
            f->_flags |= _F_LINE;
    }
    f->_ptr = f->_base;
    return 0;
}
