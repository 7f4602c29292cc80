/* Console and port I/O. */
#ifndef _CONIO_H
#define _CONIO_H

int getch(void);
int getche(void);
int kbhit(void);
int putch(int c);
int ungetch(int c);
int cputs(const char *s);
int cprintf(const char *format, ...);
char *cgets(char *buffer);

int inp(unsigned port);
unsigned inpw(unsigned port);
int outp(unsigned port, int value);
unsigned outpw(unsigned port, unsigned value);

#endif
