/* _dos_ drives: current drive (1 = A:) and free space. */
#include "doscall.h"

void _dos_getdrive(unsigned *drive)
{
    union REGS r;
    r.x.ax = 0x1900;
    intdos(&r, &r);
    *drive = r.h.al + 1u;
}

void _dos_setdrive(unsigned drive, unsigned *drives)
{
    union REGS r;
    r.x.ax = 0x0E00;
    /* DOS numbers drives from 0 here, so 1 (A:) is sent as 0. The call has no error return; AL
       gives the count of logical drives. */
    r.h.dl = (unsigned char)(drive - 1);
    intdos(&r, &r);
    *drives = r.h.al;
}

/* Unlike the select call, this one takes 1 for A: and 0 for the current drive, so the number is
   passed unchanged. */
unsigned _dos_getdiskfree(unsigned drive, struct diskfree_t *info)
{
    union REGS r;
    r.x.ax = 0x3600;
    r.h.dl = (unsigned char)drive;
    intdos(&r, &r);
    /* AX = 0xFFFF is the only failure sign. The 15 is DOS's invalid drive code; info stays
       untouched and errno is not set. */
    if (r.x.ax == 0xFFFF)
        return 15;
    info->sectors_per_cluster = r.x.ax;
    info->avail_clusters = r.x.bx;
    info->bytes_per_sector = r.x.cx;
    info->total_clusters = r.x.dx;
    return 0;
}
