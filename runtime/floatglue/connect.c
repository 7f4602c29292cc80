/* Connects the floating-point conversions to printf and scanf; run by the
   start-up through the __fltused module. */
#include "fphooks.h"

void __fp_connect(void)
{
    __fp_format_hook = __fp_format;
    __fp_parse_hook = __fp_parse;
    __fp_narrow_hook = __fp_narrow;
}
