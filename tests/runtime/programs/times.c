/* gmtime, mktime, asctime and strftime over generated times inside 32
   bits (the host runs with TZ=UTC0): the same results as the host's. */
#include <stdio.h>
#include <string.h>
#include <time.h>
#include "pinned.h"

/* Breaks a time into fields, prints them through asctime and strftime, and turns them back into
   seconds with mktime. main feeds it boundary values and generated ones, then gives mktime fields
   out of range. */
static void show(long seconds)
{
    time_t t = (time_t)seconds;
    struct tm *tm = gmtime(&t);
    struct tm copy;
    char text[128];
    time_t back;
    if (!tm)
        return;
    /* Later time calls may overwrite the structure gmtime returns. */
    copy = *tm;
    printf("%ld: %d-%d-%d %d:%d:%d wday=%d yday=%d | %s", seconds, copy.tm_year, copy.tm_mon, copy.tm_mday,
           copy.tm_hour, copy.tm_min, copy.tm_sec, copy.tm_wday, copy.tm_yday, asctime(&copy));
    strftime(text, sizeof text, "%a %A %b %B %d %H %I %j %m %M %p %S %U %w %W %y %Y %%", &copy);
    printf("  %s\n", text);
    /* mktime ignores these two on input, so the values printed afterwards are ones it computed. */
    copy.tm_wday = copy.tm_yday = -1;
    back = mktime(&copy);
    printf("  back=%ld wday=%d yday=%d\n", (long)back, copy.tm_wday, copy.tm_yday);
}

int main(void)
{
    /* Includes both sides of midnight, of 29 February 2000 and of the year 2000, and the 32-bit
       limits. */
    static const long fixed[] = {0L, 1L, -1L, 86399L, 86400L, 951782400L, 951868800L, 2147483647L, -2147483647L - 1,
                                 68169600L, 1078012800L, 946684799L, 946684800L};
    unsigned i;
    struct tm t;
    for (i = 0; i < sizeof fixed / sizeof fixed[0]; i++)
        show(fixed[i]);
    for (i = 0; i < 400; i++)
        show(next_long());
    /* mktime normalises fields out of range. */
    memset(&t, 0, sizeof t);
    /* Month 13 is February 2001, and day -40 goes back to 22 December 2000. The time fields carry
       it to 23 December, 5:56:10. */
    t.tm_year = 100;
    t.tm_mon = 13;
    t.tm_mday = -40;
    t.tm_hour = 30;
    t.tm_min = -5;
    t.tm_sec = 70;
    printf("normalised %ld", (long)mktime(&t));
    printf(" %d-%d-%d %d:%d:%d\n", t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return 0;
}
