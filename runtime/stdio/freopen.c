/* Closes the stream (errors ignored) and opens name into the same FILE. */
#include <errno.h>
#include "streams.h"

FILE *freopen(const char *name, const char *mode, FILE *f)
{
    unsigned flags = __stream_mode(mode);
    int h;
    if (f->_flags)
        __stream_close(f);
    if (!flags) {
        errno = EINVAL;
        return NULL;
    }
    h = __stream_open(name, flags);
    if (h == -1)
        return NULL;
    f->_handle = h;
    f->_flags = flags & ~__MODE_CREATE;
    __stream_buffer(f);
    return f;
}
