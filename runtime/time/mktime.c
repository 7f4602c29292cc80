/* The seconds of a broken-down local time; the fields are normalised and
   the weekday and day of the year filled in. */
#include <time.h>
#include "timeconv.h"

time_t mktime(struct tm *t)
{
    time_t v = __time_from_tm(t);
    __tm_from_time(v, t);
    return v;
}
