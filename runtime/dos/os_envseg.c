/* The segment of the environment block, from the PSP. */
#include "os.h"

unsigned __os_envseg(void)
{
    return *(unsigned far *)((unsigned long)_psp << 16 | 0x2C);
}
