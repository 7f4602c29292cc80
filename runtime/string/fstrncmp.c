#define FAR_FORM
#include "strncmp.c"
