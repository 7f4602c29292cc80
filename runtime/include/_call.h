/* The calling convention of the library's functions: the stack one, written
   out, so that programs compiled to pass arguments in registers by default
   (kcc -rc) still call the library as it was built. Callbacks the library
   calls (qsort, bsearch, atexit, signal) take the stack convention too. */
#ifndef __CALL_H
#define __CALL_H

#include <_call.h>

#define _KCDECL _cdecl

#endif
