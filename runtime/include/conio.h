/* Console and port I/O. */
#ifndef _CONIO_H
#define _CONIO_H

#include <_call.h>

/* Declarations only: keyboard and screen calls come first, then port access, where inp and outp
   move a byte and inpw and outpw a word. */
int _KCDECL getch(void);
int _KCDECL getche(void);
int _KCDECL kbhit(void);
int _KCDECL putch(int c);
int _KCDECL ungetch(int c);
int _KCDECL cputs(const char *s);
int _KCDECL cprintf(const char *format, ...);
char *_KCDECL cgets(char *buffer);

int _KCDECL inp(unsigned port);
unsigned _KCDECL inpw(unsigned port);
int _KCDECL outp(unsigned port, int value);
unsigned _KCDECL outpw(unsigned port, unsigned value);

#endif
