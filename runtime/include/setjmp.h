/* Non-local jumps: the buffer keeps SP, BP, SI, DI, DS and the return
   address (offset and segment). */
#ifndef _SETJMP_H
#define _SETJMP_H

#include <_call.h>

typedef unsigned int jmp_buf[8];

int _KCDECL setjmp(jmp_buf env);
void _KCDECL longjmp(jmp_buf env, int value);

#endif
