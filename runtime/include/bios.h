/* BIOS services. */
#ifndef _BIOS_H
#define _BIOS_H

#include <_call.h>

/* _bios_keybrd services. */
#define _KEYBRD_READ 0
/* Looks without waiting; the key stays queued for _KEYBRD_READ. */
#define _KEYBRD_READY 1
#define _KEYBRD_SHIFTSTATUS 2

/* _bios_timeofday services. */
#define _TIME_GETCLOCK 0
#define _TIME_SETCLOCK 1

unsigned _KCDECL _bios_keybrd(unsigned service);
unsigned _KCDECL _bios_equiplist(void);
unsigned _KCDECL _bios_memsize(void);
/* _TIME_GETCLOCK stores the tick count through ticks; _TIME_SETCLOCK takes the new count from
   there. */
unsigned _KCDECL _bios_timeofday(unsigned service, long *ticks);

#endif
