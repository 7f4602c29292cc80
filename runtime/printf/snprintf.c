/*
 * Collects the variable arguments for vsnprintf, passing the limit n.
 */
#include "format.h"

int snprintf(char *s, size_t n, const char *format, ...)
{
    va_list ap;
    int r;
    va_start(ap, format);
    r = vsnprintf(s, n, format, ap);
    va_end(ap);
    return r;
}
