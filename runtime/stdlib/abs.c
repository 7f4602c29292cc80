/*
 * Returns the magnitude of x, which must be above INT_MIN, as that value's negation does not fit
 * an int.
 */
#include <stdlib.h>

int abs(int x)
{
    return x < 0 ? -x : x;
}
