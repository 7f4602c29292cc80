/* Date and time. time_t counts seconds since 1970-01-01 00:00:00; DOS
   keeps local time, which the library takes as UTC (no time zones). */
#ifndef _TIME_H
#define _TIME_H

#include <_call.h>
#include <_defs.h>

typedef long time_t;
typedef long clock_t;

/* clock() counts timer ticks (about 18.2 a second). */
#define CLOCKS_PER_SEC 18.2
#define CLK_TCK 18.2

struct tm {
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;
    int tm_mon;
    int tm_year;
    int tm_wday;
    int tm_yday;
    int tm_isdst;
};

clock_t _KCDECL clock(void);
double _KCDECL difftime(time_t end, time_t start);
time_t _KCDECL mktime(struct tm *t);
time_t _KCDECL time(time_t *t);
char *_KCDECL asctime(const struct tm *t);
char *_KCDECL ctime(const time_t *t);
struct tm *_KCDECL gmtime(const time_t *t);
struct tm *_KCDECL localtime(const time_t *t);
size_t _KCDECL strftime(char *s, size_t size, const char *format, const struct tm *t);

#endif
