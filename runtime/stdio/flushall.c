/* Writes out every stream; the number of open streams. */
#include "streams.h"

int flushall(void)
{
    int n = 0;
    int i;
    fflush(NULL);
    for (i = 0; i < 3; i++)
        if (__iob[i]._flags)
            n++;
    return n;
}
