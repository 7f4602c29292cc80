/* _dos_findfirst and _dos_findnext: the DTA is set to the caller's
   find_t, whose layout is the DTA's. */
#include "doscall.h"

static void set_dta(struct find_t *found)
{
    union REGS r;
    struct SREGS s;
    __dos_address(found, &s.ds, &r.x.dx);
    s.es = s.ds;
    r.x.ax = 0x1A00;
    intdosx(&r, &r, &s);
}

unsigned _dos_findfirst(const char *pattern, unsigned attributes, struct find_t *found)
{
    union REGS r;
    struct SREGS s;
    set_dta(found);
    __dos_address(pattern, &s.ds, &r.x.dx);
    s.es = s.ds;
    r.x.ax = 0x4E00;
    r.x.cx = attributes;
    return __dos_call(&r, &s);
}

unsigned _dos_findnext(struct find_t *found)
{
    union REGS r;
    struct SREGS s;
    set_dta(found);
    segread(&s);
    r.x.ax = 0x4F00;
    return __dos_call(&r, &s);
}
