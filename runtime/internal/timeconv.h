/* Conversions between broken-down time and seconds since 1970-01-01. */
#ifndef _TIMECONV_H
#define _TIMECONV_H

#include <time.h>

/* The seconds of t's fields (normalised arithmetically; mday may be out of
   range), without touching t. */
time_t __time_from_tm(const struct tm *t);
/* Fills t from seconds; weekday and day of the year included. */
void __tm_from_time(time_t v, struct tm *t);

#endif
