/* Closes the stream (errors ignored) and opens name into the same FILE. */
#include "streams.h"

FILE *freopen(const char *name, const char *mode, FILE *f)
{
    if (f->_flags)
        __stream_close(f);
    return __stream_init(f, name, mode);
}
