/* The end of a program whose stack ran out: a message, exit code 255. */
#include "nos.h"

void __stack_overflow(void)
{
    const char *p = "Stack overflow\r\n";
    while (*p)
        _nos_putch(*p++);
    _nos_exit(255);
}
