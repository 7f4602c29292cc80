/* _dos_ date and time. */
#include "doscall.h"

/* Function 2Ah gives the full year in CX, the month in DH, the day in DL and the weekday in AL, 0
   for Sunday. */
void _dos_getdate(struct dosdate_t *date)
{
    union REGS r;
    r.x.ax = 0x2A00;
    intdos(&r, &r);
    date->year = r.x.cx;
    date->month = r.h.dh;
    date->day = r.h.dl;
    date->dayofweek = r.h.al;
}

/* DOS works out the weekday itself, so dayofweek is not passed. A refused date comes back as a
   non-zero AL, not through carry, hence intdos and no change to errno. */
unsigned _dos_setdate(struct dosdate_t *date)
{
    union REGS r;
    r.x.ax = 0x2B00;
    r.x.cx = date->year;
    r.h.dh = date->month;
    r.h.dl = date->day;
    intdos(&r, &r);
    return r.h.al ? 1 : 0;
}

void _dos_gettime(struct dostime_t *time)
{
    union REGS r;
    r.x.ax = 0x2C00;
    intdos(&r, &r);
    time->hour = r.h.ch;
    time->minute = r.h.cl;
    time->second = r.h.dh;
    time->hsecond = r.h.dl;
}

/* As with _dos_setdate, AL alone tells whether DOS accepted the values. */
unsigned _dos_settime(struct dostime_t *time)
{
    union REGS r;
    r.x.ax = 0x2D00;
    r.h.ch = time->hour;
    r.h.cl = time->minute;
    r.h.dh = time->second;
    r.h.dl = time->hsecond;
    intdos(&r, &r);
    return r.h.al ? 1 : 0;
}
