/*
 * Reads formatted input from stdin by starting the argument list and handing it to vfscanf.
 */
#include "format.h"

int scanf(const char *format, ...)
{
    va_list ap;
    int n;
    va_start(ap, format);
    n = vfscanf(stdin, format, ap);
    va_end(ap);
    return n;
}
