/* Many bytes out as fputc would write them: runs without a new line are
   copied into the buffer whole. */
#include <string.h>
#include "streams.h"

size_t __stream_write(const char *data, size_t n, FILE *f)
{
    size_t done = 0;
    while (done < n) {
        size_t run = n - done;
        size_t room = f->_wcount > 0 ? (size_t)f->_wcount : 0;
        const char *line = (const char *)memchr(data + done, '\n', run);
        if (line)
            run = (size_t)(line - (data + done));
        if (run > room)
            run = room;
        if (run > 0) {
            memcpy(f->_ptr, data + done, run);
            f->_ptr += run;
            f->_wcount -= (int)run;
            done += run;
        } else {
            if (__stream_put((unsigned char)data[done], f) == EOF)
                break;
            done++;
        }
    }
    return done;
}
