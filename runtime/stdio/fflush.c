/* Writes out a stream's output (NULL: every stream's); on a stream that
   was being read, the handle goes back to the next unread byte. */
#include "cleanup.h"
#include "streams.h"

int (*__flush_files)(void);

int fflush(FILE *f)
{
    if (!f) {
        int r = 0;
        int i;
        for (i = 0; i < 3; i++)
            if (fflush(&__iob[i]))
                r = EOF;
        if (__flush_files && __flush_files())
            r = EOF;
        return r;
    }
    if (f->_flags & _F_READING)
        return __stream_unread(f);
    return __stream_flush(f);
}
