/* Seconds since 1970-01-01 from the DOS clock (taken as UTC). */
#include <time.h>
#include "os.h"
#include "timeconv.h"

time_t time(time_t *t)
{
    struct __os_time now;
    struct tm tm;
    time_t v;
    /* A failed clock read gives -1, which is also stored through t. */
    if (__os_time(&now) != 0) {
        v = (time_t)-1;
    } else {
        /* Fills just the fields that __time_from_tm reads; the weekday, day of the year and
           tm_isdst stay unset. */
        tm.tm_year = now.year - 1900;
        tm.tm_mon = now.month - 1;
        tm.tm_mday = now.day;
        tm.tm_hour = now.hour;
        tm.tm_min = now.minute;
        tm.tm_sec = now.second;
        v = __time_from_tm(&tm);
    }
    if (t)
        *t = v;
    return v;
}
