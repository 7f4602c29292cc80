#define FAR_FORM
#include "strrchr.c"
