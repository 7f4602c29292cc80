#define FAR_FORM
#include "strncpy.c"
