/* kcc options: -rc */
/* Every function takes the register convention by default, while the
   runtime keeps the stack convention its headers declare: calls of the
   runtime, a _cdecl comparator for qsort and bsearch, setjmp and longjmp
   across register calls, variadic and old-style functions (always on the
   stack, as is one called before its prototyped definition through a
   declaration without one), and pointers to functions of both conventions. */
#include <setjmp.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static jmp_buf env;
int later();
/* A prototype gives the register convention to the old-style definition
   that follows it; a float parameter arrives on the stack before them. */
static int styled(float f, long a, int b, char c);

int _cdecl compare(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    return x < y ? -1 : x > y;
}

int sum(int count, ...)
{
    va_list ap;
    int s = 0;
    va_start(ap, count);
    while (count-- > 0) s += va_arg(ap, int);
    va_end(ap);
    return s;
}

int old(a, b)
int a;
int b;
{
    return a * 10 + b;
}

int scale(int v, int by) { return v * by; }
unsigned length(const char *s) { return (unsigned)strlen(s); }
int deep(int n, int limit)
{
    if (n == limit) longjmp(env, n * 2);
    return deep(n + 1, limit) + 1;
}
void fill(char *d, const char *s, int n)
{
    strcpy(d, s);
    d[n] = 0;
}
int pick(int (*f)(int, int), int a, int b) { return f(a, b); }

int main(void)
{
    int values[8] = {40, -7, 13, 0, 99, 13, -250, 8};
    int key = 99, i, caught;
    int *found;
    char buffer[32], line[40];
    int (_cdecl *library)(const char *, const char *) = strcmp;

    qsort(values, 8, sizeof values[0], compare);
    for (i = 0; i < 8; i++) printf("%d ", values[i]);
    found = (int *)bsearch(&key, values, 8, sizeof values[0], compare);
    printf("| %d\n", found ? (int)(found - values) : -1);
    fill(buffer, "register arguments", 8);
    sprintf(line, "%s/%u/%d", buffer, length("kestrel"), scale(length(buffer), 3));
    printf("%s %d %d\n", line, sum(4, 1, 2, 3, 4), old(4, 2));
    printf("%d %d %d\n", pick(scale, 6, 7), library("abc", "abd") < 0, atoi("-123") + scale(2, 2));
    printf("%d %d\n", later(3, 4), styled(2.5f, 70000L, 8, 'c'));
    caught = setjmp(env);
    if (caught == 0) {
        printf("%d\n", deep(0, 5));
    } else {
        printf("caught %d\n", caught);
    }
    return 0;
}

int later(int a, int b) { return a * 100 + b; }

static int styled(f, a, b, c)
float f;
long a;
int b;
char c;
{
    return (int)(f * 2) + (int)(a % 1000) + b * 10 + c;
}
