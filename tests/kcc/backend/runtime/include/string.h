/*
 * Prototypes for string and memory functions, with size_t as unsigned int.
 */
#ifndef STRING_H
#define STRING_H
typedef unsigned int size_t;
size_t strlen(const char *s);
int strcmp(const char *a, const char *b);
char *strcpy(char *d, const char *s);
void *memcpy(void *d, const void *s, size_t n);
void *memset(void *d, int c, size_t n);
#endif
