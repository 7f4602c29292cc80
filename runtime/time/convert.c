/* Days and seconds of the proleptic Gregorian calendar, 1970-01-01 = day
   0, by the civil-from-days and days-from-civil formulas over 400-year
   eras. */
#include "timeconv.h"

/* The day number of year-month-day (month 1-12). */
static long days_from_civil(long y, int m, int d)
{
    long era, yoe, doy, doe;
    /* Years are counted from March here, which puts the leap day last; January and February belong
       to the year before. */
    y -= m <= 2;
    /* Rounds down where plain division would round toward zero: year -1 falls in era -1. */
    era = (y >= 0 ? y : y - 399) / 400;
    yoe = y - era * 400;
    /* Days since March 1: April 1 gives (153 * 1 + 2) / 5 + 1 - 1 = 31. */
    doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097L + doe - 719468L;
}

static int leap(long y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

time_t __time_from_tm(const struct tm *t)
{
    long year = 1900L + t->tm_year + t->tm_mon / 12;
    int month = t->tm_mon % 12;
    long days;
    /* Month -1 becomes December of the year before. */
    if (month < 0) {
        month += 12;
        year--;
    }
    /* The day is added outside the formula, so values out of range carry over: January 32 is
       February 1. */
    days = days_from_civil(year, month + 1, 1) + t->tm_mday - 1;
    return ((days * 24 + t->tm_hour) * 60 + t->tm_min) * 60 + t->tm_sec;
}

void __tm_from_time(time_t v, struct tm *t)
{
    static const int first_day[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long days = v / 86400L;
    long rest = v % 86400L;
    long z, era, doe, yoe, y, doy, mp;
    /* Time before 1970 leaves a negative remainder: -1 second becomes second 86399 of day -1. */
    if (rest < 0) {
        rest += 86400L;
        days--;
    }
    t->tm_hour = (int)(rest / 3600);
    t->tm_min = (int)(rest / 60 % 60);
    t->tm_sec = (int)(rest % 60);
    /* Day 0 was a Thursday: 11 % 7 = 4. Adding 11 also keeps the sum positive for negative days. */
    t->tm_wday = (int)((days % 7 + 11) % 7);
    z = days + 719468L;
    era = (z >= 0 ? z : z - 146096L) / 146097L;
    doe = z - era * 146097L;
    yoe = (doe - doe / 1460 + doe / 36524L - doe / 146096L) / 365;
    y = yoe + era * 400;
    doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    mp = (5 * doy + 2) / 153;
    t->tm_mday = (int)(doy - (153 * mp + 2) / 5 + 1);
    /* mp counts from March = 0, so 10 and 11 are January and February, which belong to the next
       calendar year. */
    t->tm_mon = (int)(mp < 10 ? mp + 2 : mp - 10);
    if (t->tm_mon < 2)
        y++;
    t->tm_year = (int)(y - 1900);
    t->tm_yday = first_day[t->tm_mon] + t->tm_mday - 1 + (t->tm_mon > 1 && leap(y));
    t->tm_isdst = 0;
}
