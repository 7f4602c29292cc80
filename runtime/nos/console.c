/* The console of <conio.h> over the program's two routines. */
#include "nos.h"
#include "os.h"

int __os_getch(int echo)
{
    int c = _nos_getch();
    if (c < 0)
        c = 0x1A;
    if (echo)
        _nos_putch(c);
    return c;
}

int __os_kbhit(void)
{
    return 0;
}

void __os_putch(int c)
{
    _nos_putch(c);
}
