/* General utilities. */
#ifndef _STDLIB_H
#define _STDLIB_H

#include <_defs.h>

typedef struct {
    int quot;
    int rem;
} div_t;
typedef struct {
    long quot;
    long rem;
} ldiv_t;
/* long long is a type of C99: what takes one is declared in its dialect. */
#if __STDC_VERSION__ >= 199901L
typedef struct {
    long long quot;
    long long rem;
} lldiv_t;
#endif

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
#define RAND_MAX 32767
#define MB_CUR_MAX 1

double atof(const char *s);
int atoi(const char *s);
long atol(const char *s);
double strtod(const char *s, char **end);
long strtol(const char *s, char **end, int base);
unsigned long strtoul(const char *s, char **end, int base);
#if __STDC_VERSION__ >= 199901L
long long atoll(const char *s);
long long strtoll(const char *s, char **end, int base);
unsigned long long strtoull(const char *s, char **end, int base);
#endif

int rand(void);
void srand(unsigned seed);

void *calloc(size_t count, size_t size);
void free(void *p);
void *malloc(size_t size);
void *realloc(void *p, size_t size);

void abort(void);
int atexit(void (*function)(void));
void exit(int status);
void _exit(int status);
char *getenv(const char *name);
int system(const char *command);

void *bsearch(const void *key, const void *base, size_t count, size_t size,
              int (*compare)(const void *, const void *));
void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *));

int abs(int x);
div_t div(int numerator, int denominator);
long labs(long x);
ldiv_t ldiv(long numerator, long denominator);
#if __STDC_VERSION__ >= 199901L
long long llabs(long long x);
lldiv_t lldiv(long long numerator, long long denominator);
#endif

int mblen(const char *s, size_t n);
int mbtowc(wchar_t *wc, const char *s, size_t n);
int wctomb(char *s, wchar_t wc);
size_t mbstowcs(wchar_t *wcs, const char *s, size_t n);
size_t wcstombs(char *s, const wchar_t *wcs, size_t n);

/* The environment as "NAME=value" strings, ended by NULL. */
extern char **environ;
/* The arguments of main. */
extern int __argc;
extern char **__argv;

#endif
