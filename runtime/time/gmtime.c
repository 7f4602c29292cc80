/* gmtime and localtime are the same: DOS has no time zone. Both fill one
   static structure. */
#include <time.h>
#include "timeconv.h"

static struct tm result;

struct tm *gmtime(const time_t *t)
{
    __tm_from_time(*t, &result);
    return &result;
}

struct tm *localtime(const time_t *t)
{
    __tm_from_time(*t, &result);
    return &result;
}
