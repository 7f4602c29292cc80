/* Interrupt vectors, and ending a program that stays resident. */
#include "doscall.h"

/* DOS returns the handler's address in ES:BX, so s is read again after the call. */
void (far *_dos_getvect(unsigned number))()
{
    union REGS r;
    struct SREGS s;
    segread(&s);
    r.x.ax = 0x3500 | (number & 0xFF);
    intdosx(&r, &r, &s);
    return (void (far *)())__far_pointer(s.es, r.x.bx);
}

void _dos_setvect(unsigned number, void (far *handler)())
{
    union REGS r;
    struct SREGS s;
    segread(&s);
    /* The handler's address goes in DS:DX; DS is replaced after segread has filled the other
       fields. */
    s.ds = __segment_of((const void far *)handler);
    r.x.ax = 0x2500 | (number & 0xFF);
    r.x.dx = __offset_of((const void far *)handler);
    intdosx(&r, &r, &s);
}

/* Ends the program, keeping the given number of paragraphs counted from the PSP; status becomes
   the exit code. */
void _dos_keep(unsigned status, unsigned paragraphs)
{
    union REGS r;
    r.x.ax = 0x3100 | (status & 0xFF);
    r.x.dx = paragraphs;
    intdos(&r, &r);
}
