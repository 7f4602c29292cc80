/*
 * Clears the sticky error and end-of-file bits; until the latter is cleared, __stream_get refuses
 * to read on.
 */
#include <stdio.h>

void clearerr(FILE *f)
{
    f->_flags &= ~(_F_ERR | _F_EOF);
}
