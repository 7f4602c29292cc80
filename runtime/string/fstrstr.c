#define FAR_FORM
#include "strstr.c"
