/* Strings and memory blocks, with far forms for any model. */
#ifndef _STRING_H
#define _STRING_H

#include <_defs.h>

void *memchr(const void *s, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
void *memcpy(void *d, const void *s, size_t n);
void *memmove(void *d, const void *s, size_t n);
void *memset(void *d, int c, size_t n);
char *strcat(char *d, const char *s);
char *strchr(const char *s, int c);
int strcmp(const char *a, const char *b);
int strcoll(const char *a, const char *b);
char *strcpy(char *d, const char *s);
size_t strcspn(const char *s, const char *reject);
char *strerror(int error);
size_t strlen(const char *s);
char *strncat(char *d, const char *s, size_t n);
int strncmp(const char *a, const char *b, size_t n);
char *strncpy(char *d, const char *s, size_t n);
char *strpbrk(const char *s, const char *accept);
char *strrchr(const char *s, int c);
size_t strspn(const char *s, const char *accept);
char *strstr(const char *s, const char *sub);
char *strtok(char *s, const char *delimiters);
size_t strxfrm(char *d, const char *s, size_t n);

/* Far forms: the same operations on far pointers, in every model. */
void far *_fmemchr(const void far *s, int c, size_t n);
int _fmemcmp(const void far *a, const void far *b, size_t n);
void far *_fmemcpy(void far *d, const void far *s, size_t n);
void far *_fmemmove(void far *d, const void far *s, size_t n);
void far *_fmemset(void far *d, int c, size_t n);
char far *_fstrcat(char far *d, const char far *s);
char far *_fstrchr(const char far *s, int c);
int _fstrcmp(const char far *a, const char far *b);
char far *_fstrcpy(char far *d, const char far *s);
size_t _fstrlen(const char far *s);
int _fstrncmp(const char far *a, const char far *b, size_t n);
char far *_fstrncpy(char far *d, const char far *s, size_t n);
char far *_fstrrchr(const char far *s, int c);
char far *_fstrstr(const char far *s, const char far *sub);

#endif
