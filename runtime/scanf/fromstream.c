/* Formatted input from a stream. */
#include "format.h"

int __scan_stream_get(struct __scanner *s)
{
    return fgetc(s->stream);
}

void __scan_stream_unget(struct __scanner *s, int c)
{
    ungetc(c, s->stream);
}
