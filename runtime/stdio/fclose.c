/*
 * Closes an open stream through __stream_close; NULL, or a FILE whose zero flags mark it free,
 * gives EOF.
 */
#include "streams.h"

int fclose(FILE *f)
{
    if (!f || !f->_flags)
        return EOF;
    return __stream_close(f);
}
