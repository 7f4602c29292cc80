/*
 * Prototypes for ending a program and for integer absolute values.
 */
#ifndef STDLIB_H
#define STDLIB_H
void exit(int status);
int abs(int x);
long labs(long x);
#endif
