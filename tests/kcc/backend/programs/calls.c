/* Calls: recursion, many parameters of mixed sizes, results of every kind
   (char, int, long, pointers, structures), calling conventions where the
   callee removes the arguments, variable arguments, and calls through
   pointers held in variables, arrays and structures. */
#include <stdarg.h>
#include <stdio.h>

struct pair { long a; int b; char c; };

/* n must stay at 7 or below with 16-bit int: 7! is 5040, but 8! = 40320 overflows. */
int fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }
long lfib(int n) { return n < 2 ? (long)n : lfib(n - 1) + lfib(n - 2); }
char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }
unsigned char low(unsigned v) { return (unsigned char)v; }

long mixed(char a, int b, long c, unsigned char d, unsigned e, long f)
{
    /* The long constants make each product long before the sum; 60000u * 5 in 16 bits would wrap
       instead of giving 300000. The call in main yields 598755. */
    return a + b * 2L + c * 3 + d * 4L + e * 5L + f * 6;
}

struct pair make(long a, int b, char c)
{
    struct pair p;
    p.a = a;
    p.b = b;
    p.c = c;
    return p;
}

struct pair swap(struct pair p)
{
    struct pair q;
    q.a = p.b;
    /* Keeps only the low 16 bits of the long: 123456 is 0x1E240, so q.b becomes 0xE240, which is
       -7616. */
    q.b = (int)p.a;
    q.c = (char)(p.c + 1);
    return q;
}

int *largest(int *a, int *b) { return *a > *b ? a : b; }

/* Unequal weights expose the argument order: 1, 2, 3 gives 123, while reversed arguments would
   give 321. */
int _pascal weighted(int a, int b, int c) { return a * 100 + b * 10 + c; }
long _stdcall sum3(long a, long b, long c) { return a + b + c; }

int total(int count, ...)
{
    va_list ap;
    int t = 0;
    va_start(ap, count);
    /* The test fails at once for a count of 0, so total(0) reads no variable argument and returns
       0. */
    while (count-- > 0)
        t += va_arg(ap, int);
    va_end(ap);
    return t;
}

long ltotal(int count, ...)
{
    va_list ap;
    long t = 0;
    va_start(ap, count);
    while (count-- > 0)
        t += va_arg(ap, long);
    va_end(ap);
    return t;
}

int add(int a, int b) { return a + b; }
int sub(int a, int b) { return a - b; }

struct ops { int (*f)(int, int); char name; };

int main(void)
{
    int x = 7, y = 9, i;
    int (*table[2])(int, int);
    struct ops o[2];
    int (*pf)(int, int) = sub;
    struct pair p, q;

    printf("%d %ld %c %c %d\n", fact(7), lfib(20), upper('q'), upper('Q'), low(0x1234));
    printf("%ld\n", mixed((char)-3, -1000, 100000L, (unsigned char)200, 60000u, -7L));
    p = make(123456L, -5, 'x');
    q = swap(p);
    printf("%ld %d %c %ld %d %c\n", p.a, p.b, p.c, q.a, q.b, q.c);
    printf("%d %d\n", *largest(&x, &y), *largest(&y, &x));
    printf("%d %ld\n", weighted(1, 2, 3), sum3(100000L, 200000L, -1L));
    /* The L suffixes on ltotal's values are required: no prototype converts variable arguments,
       and va_arg reads a long for each. */
    printf("%d %d %ld\n", total(4, 1, 2, 3, 4), total(0), ltotal(3, 70000L, -1L, 5L));
    table[0] = add;
    table[1] = sub;
    /* Opposite order to table, so each pass of the loop calls both functions: 16 and -2, then -2
       and 16. */
    o[0].f = sub;
    o[0].name = 's';
    o[1].f = add;
    o[1].name = 'a';
    for (i = 0; i < 2; i++)
        printf("%d %d %c ", table[i](x, y), o[i].f(x, y), o[i].name);
    printf("%d %d\n", pf(1, 2), (*pf)(5, 3));
    return 0;
}
