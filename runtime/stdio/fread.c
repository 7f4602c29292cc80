/* Many bytes in, as fgetc would read them; a binary stream takes what the
   buffer holds and reads large remainders straight into the caller's
   memory. */
#include "os.h"
#include <string.h>
#include "streams.h"

size_t fread(void *data, size_t size, size_t count, FILE *f)
{
    unsigned char *to = (unsigned char *)data;
    size_t total, done = 0;
    if (size == 0 || count == 0)
        return 0;
    total = size * count;
    /* Dividing back detects a wrapped product: with a 16-bit size_t, 300 * 300 becomes 24464, and
       24464 / 300 is 81, not 300. */
    if (total / size != count)
        total = (size_t)-1;
    while (done < total) {
        /* A byte given back lives outside the buffer, so fgetc must deliver it before bulk copying
           can resume. The first read also goes to fgetc, which starts the run of reads. */
        if (!(f->_flags & (_F_TEXT | _F_UNGOT)) && (f->_flags & _F_READING) && f->_rcount > 0) {
            size_t run = (size_t)f->_rcount;
            if (run > total - done)
                run = total - done;
            memcpy(to + done, f->_ptr, run);
            f->_ptr += run;
            f->_rcount -= (int)run;
            done += run;
        } else if (!(f->_flags & (_F_TEXT | _F_UNGOT | _F_EOF | _F_WRITING)) && (f->_flags & _F_READING) &&
                   f->_rcount == 0 && total - done >= f->_size) {
            /* Bypasses the buffer only when it is empty and at least a bufferful is still wanted;
               smaller remainders refill it through fgetc. A short read just goes round the loop
               again. */
            int n = __os_read(f->_handle, to + done, total - done);
            if (n <= 0) {
                f->_flags |= n < 0 ? _F_ERR : _F_EOF;
                break;
            }
            done += (size_t)n;
        } else {
            int c = fgetc(f);
            if (c == EOF)
                break;
            to[done++] = (unsigned char)c;
        }
    }
    /* Only whole items count: 10 bytes of 4-byte items give 2, although the 2 extra bytes have
       been consumed. */
    return done / size;
}
