/* _dos_ file attributes and times. */
#include "doscall.h"

/* CX carries the attributes both ways: the caller's value goes in, and what DOS leaves there is
   stored back only on success. */
static unsigned attribute_call(unsigned ax, const char *name, unsigned *attributes)
{
    union REGS r;
    struct SREGS s;
    unsigned e;
    __dos_address(name, &s.ds, &r.x.dx);
    s.es = s.ds;
    r.x.ax = ax;
    r.x.cx = *attributes;
    e = __dos_call(&r, &s);
    if (!e)
        *attributes = r.x.cx;
    return e;
}

/* The result is cleared first because attribute_call loads CX from it; after a failure it
   therefore reads 0. */
unsigned _dos_getfileattr(const char *name, unsigned *attributes)
{
    *attributes = 0;
    return attribute_call(0x4300, name, attributes);
}

/* The address passed is that of the parameter, so the CX stored back changes only this local copy. */
unsigned _dos_setfileattr(const char *name, unsigned attributes)
{
    return attribute_call(0x4301, name, &attributes);
}

unsigned _dos_getftime(int handle, unsigned *date, unsigned *time)
{
    union REGS r;
    struct SREGS s;
    unsigned e;
    /* No pointer is passed, but __dos_call loads the segment registers from s, so s must hold the
       current ones. */
    segread(&s);
    r.x.ax = 0x5700;
    r.x.bx = (unsigned)handle;
    e = __dos_call(&r, &s);
    if (!e) {
        *date = r.x.dx;
        *time = r.x.cx;
    }
    return e;
}

unsigned _dos_setftime(int handle, unsigned date, unsigned time)
{
    union REGS r;
    struct SREGS s;
    segread(&s);
    r.x.ax = 0x5701;
    r.x.bx = (unsigned)handle;
    r.x.cx = time;
    r.x.dx = date;
    return __dos_call(&r, &s);
}
