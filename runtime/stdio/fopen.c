/*
 * Claims a free FILE and opens the file into it; if __stream_init fails, the flags stay zero and
 * the slot remains free.
 */
#include <errno.h>
#include "streams.h"

FILE *fopen(const char *name, const char *mode)
{
    FILE *f = __files_claim();
    if (!f) {
        errno = EMFILE;
        return NULL;
    }
    return __stream_init(f, name, mode);
}
