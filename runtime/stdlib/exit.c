/* The end of the program: the atexit functions, then the streams, then
   the operating system. Both steps are hooks that atexit and the streams
   set on first use, so a program that uses neither links neither. */
#include <stdlib.h>
#include "cleanup.h"
#include "os.h"

void (*__exit_atexit)(void);
void (*__exit_streams)(void);

void exit(int status)
{
    if (__exit_atexit)
        __exit_atexit();
    if (__exit_streams)
        __exit_streams();
    __os_exit(status);
}
