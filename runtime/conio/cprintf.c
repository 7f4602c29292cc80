/* Formatted output to the console; new lines are not turned into CR LF. */
#include <conio.h>
#include "format.h"

static size_t to_console(struct __printer *p, const char *data, size_t n)
{
    size_t i;
    (void)p;
    for (i = 0; i < n; i++)
        putch((unsigned char)data[i]);
    return n;
}

int cprintf(const char *format, ...)
{
    struct __printer p;
    va_list ap;
    p.write = to_console;
    p.count = 0;
    p.failed = 0;
    va_start(ap, format);
    __print(&p, format, ap);
    va_end(ap);
    return p.count;
}
