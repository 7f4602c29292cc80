/* Formatted output into a string: one byte is kept for the terminator and
   what does not fit is dropped (but counted). */
#include <string.h>
#include "format.h"

size_t __print_to_string(struct __printer *p, const char *data, size_t n)
{
    size_t k = n < p->room ? n : p->room;
    memcpy(p->buffer, data, k);
    p->buffer += k;
    p->room -= k;
    return n;
}
