/*
 * Formats through vsnprintf with 0xFFFF as limit, so practically unbounded.
 */
#include "format.h"

int sprintf(char *s, const char *format, ...)
{
    va_list ap;
    int r;
    va_start(ap, format);
    r = vsnprintf(s, 0xFFFFu, format, ap);
    va_end(ap);
    return r;
}
