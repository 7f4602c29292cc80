/* One byte out: into the buffer while there is room; a new line, a full
   buffer and the first write go the slow way. */
#include "streams.h"

#undef fputc
int fputc(int c, FILE *f)
{
    if (f->_wcount > 0 && (unsigned char)c != '\n') {
        f->_wcount--;
        return *f->_ptr++ = (unsigned char)c;
    }
    return __stream_put(c, f);
}
