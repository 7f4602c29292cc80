/*
 * Scans a string by passing the started argument list to vsscanf, whose result comes back
 * unchanged.
 */
#include "format.h"

int sscanf(const char *string, const char *format, ...)
{
    va_list ap;
    int n;
    va_start(ap, format);
    n = vsscanf(string, format, ap);
    va_end(ap);
    return n;
}
