/* Opening the file of a stream: "r" modes open an existing file, "w"
   creates or truncates, "a" opens or creates. */
#include <errno.h>
#include "os.h"
#include "streams.h"

int __stream_open(const char *name, unsigned flags)
{
    int access = (flags & _F_READ) ? ((flags & _F_WRITE) ? 2 : 0) : 1;
    int h;
    if (flags & __MODE_CREATE)
        return __os_create(name, 0);
    h = __os_open(name, access);
    if (h == -1 && errno == ENOENT && (flags & _F_APPEND))
        h = __os_create(name, 0);
    return h;
}
