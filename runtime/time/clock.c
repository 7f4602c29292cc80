/* Milliseconds since the program started, from the timer ticks (18.2 a
   second, so in steps of about 55). */
#include <time.h>
#include "os.h"

static long start = -1L;

/* Links the start-up table entry that calls __clock_start. */
extern char __clock_entry;
char *const __clock_keep = &__clock_entry;

/* Run by the start-up. */
void __clock_start(void)
{
    start = __os_ticks();
}

clock_t clock(void)
{
    long now = __os_ticks();
    if (now == -1L || start == -1L)
        return (clock_t)-1;
    return (now - start) * 10000L / 182L;
}
