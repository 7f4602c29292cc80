/* "Sun Sep 16 01:03:52 1973\n" */
#include <stdio.h>
#include <time.h>

/* strftime reads both tables too, through its own extern declarations, so the dimensions must
   agree. */
const char __day_names[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char __month_names[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

char *asctime(const struct tm *t)
{
    /* Shared by all calls: the next one overwrites the text. A four-digit year takes 26 bytes with
       the terminator. */
    static char text[32];
    sprintf(text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", __day_names[t->tm_wday % 7], __month_names[t->tm_mon % 12],
            t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec, 1900 + t->tm_year);
    return text;
}
