/* The test runtime's standard output. */
#ifndef STDIO_H
#define STDIO_H
int putchar(int c);
int puts(const char *s);
int printf(const char *format, ...);
#endif
