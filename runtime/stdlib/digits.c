/*
 * Maps digits and letters of either case to 0 to 35; the 99 for other characters exceeds every
 * such value, so one comparison with the base rejects them.
 */
#include "digits.h"

int __digit_value(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}
