/* At most n - 1 bytes and a terminator into s; the length the whole
   output would have. */
#include "format.h"

int vsnprintf(char *s, size_t n, const char *format, va_list ap)
{
    struct __printer p;
    p.write = __print_to_string;
    p.count = 0;
    p.failed = 0;
    p.buffer = s;
    p.room = n ? n - 1 : 0;
    __print(&p, format, ap);
    if (n)
        *p.buffer = '\0';
    return p.count;
}
