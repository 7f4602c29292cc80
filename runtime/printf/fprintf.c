/*
 * Collects the variable arguments and lets vfprintf format to f.
 */
#include "format.h"

int fprintf(FILE *f, const char *format, ...)
{
    va_list ap;
    int n;
    va_start(ap, format);
    n = vfprintf(f, format, ap);
    va_end(ap);
    return n;
}
