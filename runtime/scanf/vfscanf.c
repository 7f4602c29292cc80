/*
 * Pairs a stream with its get and unget callbacks in a scanner, then lets __scan do the parsing.
 */
#include "format.h"

int vfscanf(FILE *f, const char *format, va_list ap)
{
    struct __scanner s;
    s.get = __scan_stream_get;
    s.unget = __scan_stream_unget;
    s.stream = f;
    return __scan(&s, format, ap);
}
