/*
 * Formats local time through the static storage of localtime and asctime, so later calls overwrite
 * the result.
 */
#include <time.h>

char *ctime(const time_t *t)
{
    return asctime(localtime(t));
}
