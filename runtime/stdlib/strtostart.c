/*
 * Shared first step of the integer parsers: skips blanks, notes the sign and settles the base,
 * then returns where the digits should start, or null with EINVAL for a bad base.
 */
#include <ctype.h>
#include "digits.h"
#include <errno.h>
#include "strto.h"

const char *__strto_start(const char *s, int *base, int *negative)
{
    const char *p = s;
    *negative = 0;
    while (isspace((unsigned char)*p))
        p++;
    if (*p == '+' || *p == '-')
        *negative = *p++ == '-';
    /* The prefix counts only before a hex digit: "0xg" reads as 0 and stops at the x. */
    if ((*base == 0 || *base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && __digit_value(p[2]) < 16) {
        p += 2;
        *base = 16;
    } else if (*base == 0) {
        *base = *p == '0' ? 8 : 10;
    }
    if (*base < 2 || *base > 36) {
        errno = EINVAL;
        return 0;
    }
    return p;
}
