/* A name that names no existing file, different at each call. */
#include <errno.h>
#include "os.h"
#include "streams.h"

static unsigned counter;

char *tmpnam(char *s)
{
    static char name[L_tmpnam];
    unsigned tries;
    if (!s)
        s = name;
    for (tries = 0; tries < TMP_MAX; tries++) {
        int h;
        if (++counter == 0)
            counter = 1;
        __tmp_name(s, counter);
        h = __os_open(s, 0);
        if (h == -1) {
            if (errno == ENOENT)
                return s;
        } else {
            __os_close(h);
        }
    }
    return NULL;
}
