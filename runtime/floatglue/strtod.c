/* strtod and atof read through the exact conversion of the floating-point
   library. */
#include <errno.h>
#include <stdlib.h>
#include "fphooks.h"

double strtod(const char *s, char **end)
{
    double value;
    const char *stop;
    if (__fp_parse(s, &stop, &value))
        errno = ERANGE;
    if (end)
        *end = (char *)stop;
    return value;
}
