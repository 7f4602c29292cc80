/* General utilities. */
#ifndef _STDLIB_H
#define _STDLIB_H

#include <_call.h>
#include <_defs.h>

/* Declares number conversion, random numbers, the heap, program exit, searching and sorting,
   integer division and multibyte characters. What takes or returns a long long is declared only in
   the C99 dialect. The division functions return quotient and remainder together in a structure. */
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
/* Equal to INT_MAX, so rand() + 1 can overflow an int; widen it to long first. */
#define RAND_MAX 32767
/* Each multibyte character is one byte, below the MB_LEN_MAX of 2. */
#define MB_CUR_MAX 1

double _KCDECL atof(const char *s);
int _KCDECL atoi(const char *s);
long _KCDECL atol(const char *s);
double _KCDECL strtod(const char *s, char **end);
long _KCDECL strtol(const char *s, char **end, int base);
unsigned long _KCDECL strtoul(const char *s, char **end, int base);
#if __STDC_VERSION__ >= 199901L
long long _KCDECL atoll(const char *s);
long long _KCDECL strtoll(const char *s, char **end, int base);
unsigned long long _KCDECL strtoull(const char *s, char **end, int base);
#endif

int _KCDECL rand(void);
void _KCDECL srand(unsigned seed);

void *_KCDECL calloc(size_t count, size_t size);
void _KCDECL free(void *p);
void *_KCDECL malloc(size_t size);
/* Keep the old pointer until the result is checked: on failure this returns NULL and the old block
   remains allocated. */
void *_KCDECL realloc(void *p, size_t size);

void _KCDECL abort(void);
/* The functions run in reverse order of registration, and before the streams' clean-up, so they
   can still write to streams. */
int _KCDECL atexit(void (_KCDECL *function)(void));
void _KCDECL exit(int status);
void _KCDECL _exit(int status);
char *_KCDECL getenv(const char *name);
int _KCDECL system(const char *command);

/* The array must already be in the order that compare defines; the key is passed as its first
   argument. */
void *_KCDECL bsearch(const void *key, const void *base, size_t count, size_t size,
              int (_KCDECL *compare)(const void *, const void *));
/* A compare that subtracts ints can overflow: 30000 - (-10000) wraps to -25536 and reverses the
   order. */
void _KCDECL qsort(void *base, size_t count, size_t size, int (_KCDECL *compare)(const void *, const void *));

int _KCDECL abs(int x);
div_t _KCDECL div(int numerator, int denominator);
long _KCDECL labs(long x);
ldiv_t _KCDECL ldiv(long numerator, long denominator);
#if __STDC_VERSION__ >= 199901L
long long _KCDECL llabs(long long x);
lldiv_t _KCDECL lldiv(long long numerator, long long denominator);
#endif

int _KCDECL mblen(const char *s, size_t n);
int _KCDECL mbtowc(wchar_t *wc, const char *s, size_t n);
int _KCDECL wctomb(char *s, wchar_t wc);
size_t _KCDECL mbstowcs(wchar_t *wcs, const char *s, size_t n);
size_t _KCDECL wcstombs(char *s, const wchar_t *wcs, size_t n);

/* The environment as "NAME=value" strings, ended by NULL. */
extern char **environ;
/* The arguments of main. */
extern int __argc;
extern char **__argv;

#endif
