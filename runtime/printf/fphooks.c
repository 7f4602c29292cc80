/* The hooks to the floating-point conversions, empty until the __fltused
   module sets them. */
#include "fphooks.h"

int (*__fp_format_hook)(char *, int, const void *, int, int, int);
int (*__fp_parse_hook)(const char *, const char **, void *);
void (*__fp_narrow_hook)(const void *, void *);
