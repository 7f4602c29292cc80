/* _dos_findfirst and _dos_findnext: the DTA is set to the caller's
   find_t, whose layout is the DTA's. */
#include "doscall.h"

static void set_dta(struct find_t *found)
{
    union REGS r;
    struct SREGS s;
    s.ds = __segment_of(found);
    s.es = s.ds;
    r.x.ax = 0x1A00;
    r.x.dx = __offset_of(found);
    intdosx(&r, &r, &s);
}

unsigned _dos_findfirst(const char *pattern, unsigned attributes, struct find_t *found)
{
    union REGS r;
    struct SREGS s;
    set_dta(found);
    s.ds = __segment_of(pattern);
    s.es = s.ds;
    r.x.ax = 0x4E00;
    r.x.cx = attributes;
    r.x.dx = __offset_of(pattern);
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
