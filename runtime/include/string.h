/* Strings and memory blocks, with far forms for any model. */
#ifndef _STRING_H
#define _STRING_H

#include <_call.h>
#include <_defs.h>

/* Declares each operation on the model's own data pointers, then many of them again on far
   pointers. The mem functions work on a given count of bytes, while the str functions stop at a
   terminating zero, which their inputs must have. */
void *_KCDECL memchr(const void *s, int c, size_t n);
int _KCDECL memcmp(const void *a, const void *b, size_t n);
void *_KCDECL memcpy(void *d, const void *s, size_t n);
/* The blocks may overlap here, but not in memcpy. */
void *_KCDECL memmove(void *d, const void *s, size_t n);
void *_KCDECL memset(void *d, int c, size_t n);
char *_KCDECL strcat(char *d, const char *s);
char *_KCDECL strchr(const char *s, int c);
int _KCDECL strcmp(const char *a, const char *b);
int _KCDECL strcoll(const char *a, const char *b);
char *_KCDECL strcpy(char *d, const char *s);
size_t _KCDECL strcspn(const char *s, const char *reject);
char *_KCDECL strerror(int error);
size_t _KCDECL strlen(const char *s);
/* n limits the bytes taken from s, not the size of d, which needs strlen(d) + n + 1 bytes. */
char *_KCDECL strncat(char *d, const char *s, size_t n);
int _KCDECL strncmp(const char *a, const char *b, size_t n);
/* Writes exactly n bytes: "abc" with n of 5 adds two zeros, but with n of 3 there is no
   terminator. */
char *_KCDECL strncpy(char *d, const char *s, size_t n);
char *_KCDECL strpbrk(const char *s, const char *accept);
char *_KCDECL strrchr(const char *s, int c);
size_t _KCDECL strspn(const char *s, const char *accept);
char *_KCDECL strstr(const char *s, const char *sub);
/* Writes zeros into s and remembers its place for later calls with NULL, so two scans cannot be
   interleaved. */
char *_KCDECL strtok(char *s, const char *delimiters);
size_t _KCDECL strxfrm(char *d, const char *s, size_t n);

/* Far forms: the same operations on far pointers, in every model. */
void far *_KCDECL _fmemchr(const void far *s, int c, size_t n);
int _KCDECL _fmemcmp(const void far *a, const void far *b, size_t n);
/* The prototype matters when data is near: it makes the compiler widen a near argument to a far
   pointer instead of passing the offset alone. */
void far *_KCDECL _fmemcpy(void far *d, const void far *s, size_t n);
void far *_KCDECL _fmemmove(void far *d, const void far *s, size_t n);
void far *_KCDECL _fmemset(void far *d, int c, size_t n);
char far *_KCDECL _fstrcat(char far *d, const char far *s);
/* The result needs a far pointer to hold it; a near one would drop the segment. */
char far *_KCDECL _fstrchr(const char far *s, int c);
int _KCDECL _fstrcmp(const char far *a, const char far *b);
char far *_KCDECL _fstrcpy(char far *d, const char far *s);
size_t _KCDECL _fstrlen(const char far *s);
int _KCDECL _fstrncmp(const char far *a, const char far *b, size_t n);
char far *_KCDECL _fstrncpy(char far *d, const char far *s, size_t n);
char far *_KCDECL _fstrrchr(const char far *s, int c);
char far *_KCDECL _fstrstr(const char far *s, const char far *sub);

#endif
