/*
 * Scans stdin by forwarding the caller's argument list to vfscanf.
 */
#include "format.h"

int vscanf(const char *format, va_list ap)
{
    return vfscanf(stdin, format, ap);
}
