/*
 * Runs INT 21h and turns a set carry flag into errno and the returned DOS error code; success
 * returns 0.
 */
#include "doscall.h"
#include "os.h"

unsigned __dos_call(union REGS *r, struct SREGS *s)
{
    intdosx(r, r, s);
    if (r->x.cflag) {
        __os_fail((int)r->x.ax);
        return r->x.ax;
    }
    return 0;
}
