/* Functions run by exit, last registered first. */
#include <stdlib.h>
#include "cleanup.h"

#define ATEXIT_MAX 32

static void (*functions[ATEXIT_MAX])(void);
static int count;

static void run_all(void)
{
    /* The count drops before each call, so a function registered during exit runs next, and a
       nested exit does not repeat one already started. */
    while (count > 0)
        functions[--count]();
}

int atexit(void (*function)(void))
{
    /* The 33rd registration is refused with -1. */
    if (count == ATEXIT_MAX)
        return -1;
    functions[count++] = function;
    __exit_atexit = run_all;
    return 0;
}
