/*
 * Converts items to a byte count for __stream_write and reports only the items written whole.
 */
#include "streams.h"

size_t fwrite(const void *data, size_t size, size_t count, FILE *f)
{
    size_t total, done;
    /* Also keeps a zero size out of the divisions below. */
    if (size == 0 || count == 0)
        return 0;
    total = size * count;
    if (total / size != count)
        total = (size_t)-1;
    done = __stream_write((const char *)data, total, f);
    return done / size;
}
