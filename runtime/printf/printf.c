/*
 * Collects the variable arguments and lets vfprintf format to stdout.
 */
#include "format.h"

int printf(const char *format, ...)
{
    va_list ap;
    int n;
    va_start(ap, format);
    n = vfprintf(stdout, format, ap);
    va_end(ap);
    return n;
}
