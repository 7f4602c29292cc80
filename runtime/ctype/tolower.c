/*
 * Lowers A to Z only; any other value, EOF included, comes back unchanged.
 */
#include <ctype.h>

int tolower(int c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}
