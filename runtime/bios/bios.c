/* BIOS services through INT 16h, 11h, 12h and 1Ah. */
#include <bios.h>
#include <dos.h>

/* Key reads return AX, scan code high and character low. Masking the service with 0x0F gives the
   extended calls the same treatment, so 0x11 is handled like 0x01. */
unsigned _bios_keybrd(unsigned service)
{
    union REGS r;
    r.h.ah = (unsigned char)service;
    int86(0x16, &r, &r);
    /* The ready call sets the zero flag when no key waits. A waiting key whose AX is 0 is returned
       as 1, so it still differs from no key. */
    if ((service & 0x0F) == _KEYBRD_READY)
        return (r.x.flags & 0x40) ? 0 : (r.x.ax ? r.x.ax : 1);
    if ((service & 0x0F) == _KEYBRD_SHIFTSTATUS)
        return r.h.al;
    return r.x.ax;
}

unsigned _bios_equiplist(void)
{
    union REGS r;
    return (unsigned)int86(0x11, &r, &r);
}

unsigned _bios_memsize(void)
{
    union REGS r;
    return (unsigned)int86(0x12, &r, &r);
}

/* The tick count travels in CX:DX, high word in CX. A read also returns the BIOS midnight flag in
   AL, which that read clears. */
unsigned _bios_timeofday(unsigned service, long *ticks)
{
    union REGS r;
    r.h.ah = (unsigned char)service;
    if (service == _TIME_SETCLOCK) {
        r.x.cx = (unsigned)(*ticks >> 16);
        r.x.dx = (unsigned)*ticks;
    }
    int86(0x1A, &r, &r);
    if (service == _TIME_GETCLOCK)
        *ticks = (long)r.x.cx << 16 | r.x.dx;
    return r.h.al;
}
