/* Closes every stream but the standard ones; the number closed. */
#include "streams.h"

int fcloseall(void)
{
    int n = 0;
    int i;
    for (i = 0; i < __MORE_FILES; i++) {
        if (__files[i]._flags) {
            if (__stream_close(&__files[i]) == 0)
                n++;
            else
                n = EOF;
        }
    }
    return n;
}
