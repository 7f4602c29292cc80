/* Opening the file of a stream: "r" modes open an existing file, "w"
   creates or truncates, "a" opens or creates. */
#include <errno.h>
#include "os.h"
#include "streams.h"

/* Before each run of writes of an append stream: to the end. */
static int to_end(FILE *f)
{
    if (__os_seek(f->_handle, 0L, 2) == -1L) {
        f->_flags |= _F_ERR;
        return EOF;
    }
    return 0;
}

int __stream_open(const char *name, unsigned flags)
{
    int access = (flags & _F_READ) ? ((flags & _F_WRITE) ? 2 : 0) : 1;
    int h;
    if (flags & __MODE_CREATE)
        return __os_create(name, 0);
    if (flags & _F_APPEND)
        __append_hook = to_end;
    h = __os_open(name, access);
    if (h == -1 && errno == ENOENT && (flags & _F_APPEND))
        h = __os_create(name, 0);
    return h;
}
