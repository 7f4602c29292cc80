/* The end of the program is the program's _nos_exit. */
#include "nos.h"
#include "os.h"

void __os_exit(int status)
{
    _nos_exit(status);
}
