/* The end of a program whose stack ran out (__stack_overflow, called by
   __stack_chk): a message, exit code 255. */
#include "nos.h"

void _stack_overflow(void)
{
    const char *p = "Stack overflow\r\n";
    while (*p)
        _nos_putch(*p++);
    _nos_exit(255);
}
