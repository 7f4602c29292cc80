/* INT 21h with registers from and to memory. */
#include <dos.h>

int intdos(union REGS *in, union REGS *out)
{
    return int86(0x21, in, out);
}

int intdosx(union REGS *in, union REGS *out, struct SREGS *segments)
{
    return int86x(0x21, in, out, segments);
}
