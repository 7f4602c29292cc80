/*
 * Keeps the shared call counter, which area() raises; table_max() needs at least one element.
 */
#include "project.h"

int calls;

int area(const struct point *p)
{
    calls++;
    return p->x * p->y;
}

int table_max(const int *t, int n)
{
    int best = t[0];
    while (--n > 0)
        if (*++t > best)
            best = *t;
    return best;
}
