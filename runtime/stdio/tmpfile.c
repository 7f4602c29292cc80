/* A new file opened "w+b" that is removed when it is closed. */
#include <errno.h>
#include "os.h"
#include "streams.h"

/* Kept between calls, so each search starts after the last number tried. */
static unsigned counter;

FILE *tmpfile(void)
{
    FILE *f = __files_claim();
    char name[L_tmpnam];
    unsigned tries;
    if (!f) {
        errno = EMFILE;
        return NULL;
    }
    for (tries = 0; tries < 1000; tries++) {
        int h;
        /* The counter cycles through 1 to 60000 while names run downward: 1 gives TMP60000 and 2
           gives TMP59999, away from tmpnam's, which count up from 1. */
        counter = counter % 60000U + 1;
        h = __os_create(__tmp_name(name, 60000U - counter + 1), 1);
        if (h != -1) {
            f->_handle = h;
            f->_flags = _F_READ | _F_WRITE;
            /* A nonzero number makes __stream_close remove the file; the range 60000 down to 1
               never yields 0. */
            f->_tmpnum = 60000U - counter + 1;
            __stream_buffer(f);
            return f;
        }
        /* These two errors move on to the next number; any other ends the search. */
        if (errno != EEXIST && errno != EACCES)
            return NULL;
    }
    return NULL;
}
