/*
 * Leaves the parsing to strtod, whose ERANGE still reaches errno.
 */
#include <stdlib.h>

double atof(const char *s)
{
    return strtod(s, (char **)0);
}
