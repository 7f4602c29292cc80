/*
 * Writes one character and returns it as 0 to 255, so byte 0xFF differs from EOF.
 */
#include <conio.h>
#include "os.h"

int putch(int c)
{
    __os_putch(c);
    return (unsigned char)c;
}
