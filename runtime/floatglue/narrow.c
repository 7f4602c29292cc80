/* A double made a float, rounded by the floating-point unit in use. */
#include "fphooks.h"

void __fp_narrow(const void *from, void *to)
{
    *(float *)to = (float)*(const double *)from;
}
