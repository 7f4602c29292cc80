/* Abnormal end: SIGABRT, whose default action writes a message and ends
   the program with status 3 without clean-up. */
#include <signal.h>
#include <stdlib.h>

void abort(void)
{
    raise(SIGABRT);
    _exit(3);
}
