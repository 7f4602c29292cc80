/*
 * Hands an already started argument list to vfprintf for stdout.
 */
#include "format.h"

int vprintf(const char *format, va_list ap)
{
    return vfprintf(stdout, format, ap);
}
