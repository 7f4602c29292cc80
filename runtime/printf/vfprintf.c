/*
 * Runs __print with a stream writer, turning failure into -1.
 */
#include "format.h"

int vfprintf(FILE *f, const char *format, va_list ap)
{
    struct __printer p;
    p.write = __print_to_stream;
    p.count = 0;
    p.failed = 0;
    p.stream = f;
    __print(&p, format, ap);
    return p.failed ? -1 : p.count;
}
