#define FAR_FORM
#include "strcat.c"
