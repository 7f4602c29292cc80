/* BIOS services. */
#ifndef _BIOS_H
#define _BIOS_H

/* _bios_keybrd services. */
#define _KEYBRD_READ 0
#define _KEYBRD_READY 1
#define _KEYBRD_SHIFTSTATUS 2

/* _bios_timeofday services. */
#define _TIME_GETCLOCK 0
#define _TIME_SETCLOCK 1

unsigned _bios_keybrd(unsigned service);
unsigned _bios_equiplist(void);
unsigned _bios_memsize(void);
unsigned _bios_timeofday(unsigned service, long *ticks);

#endif
