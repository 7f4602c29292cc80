/* The register convention written as a keyword: functions of 0 to 5
   parameters of mixed kinds (the small ones in AX, DX, BX, the others and
   those past the third on the stack), results of every size, recursion,
   calls through pointers, arguments that are calls themselves, and calls
   in a loop whose register variables live across them. */
#include <stdio.h>

struct pt { int x, y; };
struct big { int v[5]; };
enum color { RED, GREEN, BLUE };

int _fastcall zero(void) { return 7; }
int _fastcall one(int a) { return a * 3 + 1; }
int __fastcall two(char c, unsigned u) { return c + (int)(u >> 1); }
long _fastcall three(int *p, long l, int k) { return *p + l * k; }
int _fastcall four(char far *s, int a, struct pt q, int b) { return s[a] + q.x * 10 + q.y * 100 + b; }
long _fastcall five(int a, int b, int c, int d, int e) { return a - b + (long)c * d - e; }
long _fastcall mixed(double d, unsigned char c, long l, int *p, int q)
{
    return (long)(d * 4) + c + l + *p * 2 + q;
}
/* A float parameter arrives as a double on the stack before the registers. */
int _fastcall withfloat(float x, int a, char b) { return (int)(x * 2) + a * 10 + b; }
int _fastcall fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }
unsigned _fastcall gcd(unsigned a, unsigned b) { return b ? gcd(b, a % b) : a; }
struct pt _fastcall mkpt(int x, int y)
{
    struct pt r;
    r.x = x;
    r.y = y;
    return r;
}
struct big _fastcall mkbig(int a, int b, int c)
{
    struct big r;
    int i;
    for (i = 0; i < 5; i++) r.v[i] = a * i + b - c;
    return r;
}
char _fastcall upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }
enum color _fastcall next(enum color c) { return c == BLUE ? RED : (enum color)(c + 1); }
static int _fastcall twice(int v) { return v + v; }
int _fastcall apply(int (_fastcall *f)(int), int v) { return f(v) + f(v + 1); }
/* Arguments that are not used, and a parameter changed in the body. */
int _fastcall last(int a, int b, int c) { (void)a; c += b; return c; }
int _cdecl stacked(int a, int b) { return a * 100 + b; }
/* Names that the assembler has @ words of its own for. */
int _fastcall f1(int a) { return a - 1; }
int _fastcall line(int a) { return a * 2; }

int (_fastcall *table[3])(int) = {one, twice, fact};
/* Called through a global variable: in the far-data models its segment is
   loaded while BX already holds an argument. */
int (_fastcall *global)(int, int, int) = last;

int main(void)
{
    char text[] = "kestrel";
    int k = 5, i;
    register int sum = 0, r2 = 1;
    struct pt p = mkpt(3, 4);
    struct big b = mkbig(2, 10, 3);
    char far *t = text;
    int (_fastcall *f)(int) = twice;

    printf("%d %d %d %ld\n", zero(), one(4), two('A', 9), three(&k, 100000L, 3));
    printf("%d %ld\n", four(t, 2, p, 9), five(1, 2, 300, 400, 5));
    printf("%ld %d %u\n", mixed(2.5, 200, 70000L, &k, -3), fact(7), gcd(1071, 462));
    printf("%d\n", withfloat(1.25f, 7, 'x'));
    printf("%d %d %d %d %d\n", b.v[0], b.v[1], b.v[4], p.x, p.y);
    printf("%c%c %d %d\n", upper('q'), upper('!'), (int)next(GREEN), (int)next(BLUE));
    printf("%d %d %d\n", apply(one, 2), apply(twice, 10), apply(f, -4));
    printf("%d %d %d\n", table[0](1), table[1](2), table[2](5));
    printf("%d %d %d %d %d\n", last(1, 2, 3), stacked(4, 5), global(7, 8, 9), f1(10), line(21));
    /* Calls within calls: every register argument is computed before any
       register is loaded. */
    printf("%ld\n", five(one(2), two('a', (unsigned)one(3)), fact(4), (int)gcd(48, 18), zero()));
    printf("%d\n", two(upper((char)('a' + one(1))), gcd(one(3), 20)));
    printf("%ld\n", three(&k, five(1, 1, 1, 1, 1) + 10, apply(twice, one(0))));
    for (i = 0; i < 10; i++) {
        sum += one(i) + two((char)i, (unsigned)sum);
        r2 = r2 * 3 + twice(r2) % 7;
    }
    printf("%d %d\n", sum, r2);
    return 0;
}
