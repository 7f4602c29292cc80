/* One byte in: from the buffer unless it is a CR or Ctrl-Z (which text
   mode treats specially) or the buffer is empty. */
#include "streams.h"

#undef fgetc
int fgetc(FILE *f)
{
    if (f->_rcount > 0) {
        unsigned char c = *f->_ptr;
        if (c != '\r' && c != 0x1A) {
            f->_rcount--;
            f->_ptr++;
            return c;
        }
    }
    return __stream_get(f);
}
