/* The error number of the last failing library call. */
#include <errno.h>

int errno;
