/* Opening a file into a free FILE: the mode parsed, the handle opened, the
   buffer made; NULL (errno set) when any fails. */
#include <errno.h>
#include "streams.h"

FILE *__stream_init(FILE *f, const char *name, const char *mode)
{
    unsigned flags = __stream_mode(mode);
    int h;
    if (!flags) {
        errno = EINVAL;
        return NULL;
    }
    h = __stream_open(name, flags);
    if (h == -1)
        return NULL;
    f->_handle = h;
    f->_flags = flags & ~__MODE_CREATE;
    f->_tmpnum = 0;
    __stream_buffer(f);
    return f;
}
