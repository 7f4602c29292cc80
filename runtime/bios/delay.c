/* Waits on the timer ticks (18.2 a second). */
#include <dos.h>
#include "os.h"

void delay(unsigned milliseconds)
{
    long start = __os_ticks();
    long ticks = ((long)milliseconds * 182L + 9999L) / 10000L;
    if (start == -1L)
        return;
    while (__os_ticks() - start < ticks)
        ;
}

void sleep(unsigned seconds)
{
    while (seconds-- > 0)
        delay(1000);
}
