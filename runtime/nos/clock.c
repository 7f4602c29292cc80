/* There is no clock without DOS. */
#include "os.h"

int __os_time(struct __os_time *t)
{
    (void)t;
    return -1;
}

long __os_ticks(void)
{
    return -1L;
}
