/* The routines a program without DOS provides (see runtime/CONTRACT.md):
   one character to the console, one from it (-1 at the end of input), and
   optionally the end of the program (by default the processor halts). */
#ifndef _NOS_H
#define _NOS_H

void _nos_putch(int c);
int _nos_getch(void);
void _nos_exit(int status);

/* The far heap's memory: segments from _nos_memory_start (0: the
   paragraph after 64 KB of DGROUP) up to _nos_memory_end (default A000h);
   a program may define both to override the defaults. */
extern unsigned _nos_memory_start, _nos_memory_end;

#endif
