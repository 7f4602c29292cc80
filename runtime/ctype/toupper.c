/*
 * Raises a to z only; any other value, EOF included, comes back unchanged.
 */
#include <ctype.h>

int toupper(int c)
{
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}
