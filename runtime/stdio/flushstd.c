/* At exit: the standard streams' output is written out. */
#include "streams.h"

void __flush_std(void)
{
    __stream_flush(stdout);
    __stream_flush(stderr);
}
