/* The segment of the environment block, from the PSP. */
#include "doscall.h"
#include "os.h"

unsigned __os_envseg(void)
{
    /* Through a variable: kcc reads "*(far *)(long)" returned at once
       through DS. */
    const unsigned far *p = (const unsigned far *)__far_pointer(_psp, 0x2C);
    return *p;
}
