/* Non-local jumps: the buffer keeps SP, BP, SI, DI, DS and the return
   address (offset and segment). */
#ifndef _SETJMP_H
#define _SETJMP_H

typedef unsigned int jmp_buf[8];

int setjmp(jmp_buf env);
void longjmp(jmp_buf env, int value);

#endif
