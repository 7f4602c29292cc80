/* The end of the program without clean-up. */
#include <stdlib.h>
#include "os.h"

void _exit(int status)
{
    __os_exit(status);
}
