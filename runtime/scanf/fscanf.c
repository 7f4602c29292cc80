/*
 * Collects the variable arguments and lets vfscanf read from f.
 */
#include "format.h"

int fscanf(FILE *f, const char *format, ...)
{
    va_list ap;
    int n;
    va_start(ap, format);
    n = vfscanf(f, format, ap);
    va_end(ap);
    return n;
}
