/*
 * Formats a started argument list through vsnprintf, limit 0xFFFF.
 */
#include "format.h"

int vsprintf(char *s, const char *format, va_list ap)
{
    return vsnprintf(s, 0xFFFFu, format, ap);
}
