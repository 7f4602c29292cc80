/* Keys and characters of the console, with one key that ungetch gives
   back (kept with bit 8 set, so 0 means none). */
#include <conio.h>
#include "os.h"

static unsigned ungot;

int getch(void)
{
    if (ungot) {
        int c = (unsigned char)ungot;
        ungot = 0;
        return c;
    }
    return __os_getch(0);
}

int getche(void)
{
    if (ungot) {
        int c = (unsigned char)ungot;
        ungot = 0;
        __os_putch(c);
        return c;
    }
    return __os_getch(1);
}

int kbhit(void)
{
    return ungot ? 1 : __os_kbhit() != 0;
}

int ungetch(int c)
{
    if (ungot)
        return -1;
    ungot = 0x100 | (unsigned char)c;
    return (unsigned char)c;
}
