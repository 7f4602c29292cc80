/* Helpers of the _dos_ functions: a DOS call with registers, and data
   pointers split into segment and offset for DS:DX. */
#ifndef _DOSCALL_H
#define _DOSCALL_H

#include <dos.h>

/* INT 21h with r in and out and DS (ES) from s; the carry flag's error
   code (errno set), or 0. */
unsigned __dos_call(union REGS *r, struct SREGS *s);

/* The segment and offset of a data pointer of the model (DS for a near
   one, without widening it: a .COM program has no DGROUP to load). */
void __dos_address(const void *p, unsigned *segment, unsigned *offset);

/* The segment and offset of a far pointer. */
unsigned __segment_of(const void far *p);
unsigned __offset_of(const void far *p);
/* A far pointer from segment and offset. */
void far *__far_pointer(unsigned segment, unsigned offset);

#endif
