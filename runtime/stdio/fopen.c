#include <errno.h>
#include "streams.h"

FILE *fopen(const char *name, const char *mode)
{
    unsigned flags = __stream_mode(mode);
    FILE *f;
    int h;
    if (!flags) {
        errno = EINVAL;
        return NULL;
    }
    f = __files_claim();
    if (!f) {
        errno = EMFILE;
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
