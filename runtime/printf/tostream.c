/* Formatted output into a stream. */
#include "format.h"
#include "streams.h"

size_t __print_to_stream(struct __printer *p, const char *data, size_t n)
{
    return __stream_write(data, n, p->stream);
}
