/* Valid C of this dialect: every form must compile without a message. */
typedef int T;
typedef struct { T T1; } ST;
/* The first T is the type; the second declares a parameter that hides the typedef, so the body
   returns the argument. */
int f1(T T) { return T; }
int f2(int T) { int x; x = 1; return x + T; }
int f3(void) { T T = 2; return T; }
/* The inner typedef holds only up to its closing brace: with a 2-byte int the sum is 2 + 1 + 2 =
   5. */
int f4(void) { int r = sizeof(T); { typedef char T; r += sizeof(T); } return r + sizeof(T); }
struct tag { int a; } tag;
int f5(void) { struct tag tag; tag.a = 1; return tag.a; }
int f6(int n) { int a = (int)sizeof n, b = -(int)sizeof n, c = (char)!n, d = sizeof((int)1); return a + b + c + d; }
/* The semicolon after while (s < 0) ends the do statement, so the else still finds its if. */
int f7(int c) { int s = 0; if (c) do s++; while (s < 0); else s = 2; return s; }
int f8(void) { int x, *p = &x; return 0 == p; }
int a1[] = { 1, 2, 3, };
struct { int a, b; } s1 = { 1, 2, };
int f9(int a, int b, int c) { a = b = c; return a; }
unsigned f10(void) { return 0x8000; }
long f11(void) { return 40000; }
unsigned long f12(void) { return 0x80000000; }
/* The comparison is unsigned: -1 becomes 65535 with a 16-bit int, which is not below 1, so the
   result is 0. */
int f13(void) { return -1 < 1u; }
int f14(void) { return (unsigned)-1 > 0; }
int f15(char c, unsigned char uc) { return (c << 1) + ~uc + -c; }
double f16(int c) { return c ? 2L : 1.5f; }
int f17(void) { char (*pa)[10]; char buf[10]; pa = &buf; return sizeof *pa; }
int (*f18(void))(int) { return f1; }
void f19(void) { void (*v)(void) = f19; (*v)(); v(); }
int f20(int x) { return x ? f20(x - 1) : 0; }
int f21(const int *p) { const int c = 5; const int *q = &c; return *p + *q; }
int f22(int x) { switch (x) case 1: return 1; return 0; }
int f23(int x) { switch (x) { case 1: ; } return 0; }
int f24(int x) { lbl: if (x--) goto lbl; { goto lbl2; } lbl2: ; return 0; }
int f25(int x) { return x == 1 ? 10 : x == 2 ? 20 : 30; }
int f26(void) { int i = 0; i = i++ ? 1 : 2; return i; }
char f27(char *s) { return *s++ ? *s : '\0'; }
int f28(void) { extern int later; return later; }
int later = 5;
int f29(int n) { int i, s = 0; for (i = 0; i < n; i++) { if (i & 1) continue; s += i; } return s; }
struct big { char x[20]; };
struct big f30(struct big b) { return b; }
struct big f31(void) { struct big b; b = f30(b); return f30(f30(b)); }
int f32(int *a, int i) { return i[a] + a[i]; }
int f33(void) { enum { X = 3, Y }; return X + Y; }
int f34(void) { return sizeof "abc" + sizeof(char[3]) + sizeof(int *); }
void f35(int x) { (void)x; (void)(x + 1); }
int f36(int x) { int r; r = (x & 1) ? 1 : (x & 2) ? 2 : 3; return r; }
int f37(int x) { return !!x; }
/* Commas run left to right, so t saves the old a before it is overwritten, and 2 is returned. */
int f38(void) { int a = 1, b = 2; int t; t = a, a = b, b = t; return a; }
long f39(long a, int b) { return a * b + (a << b) + (a >> 1) % 7; }
double f40(double a) { return a / 3 + 1.0 - (float)a; }
int f41(unsigned u) { return u > 65535u; }
int f42(void) { static const char *names[] = { "a", "b" }; return names[1][0]; }
int f43(int far *p) { return *p; }
int f44(char near *p) { return *p; }
void far f45(void) { }
int f46(void) { return 'ab' == 0; }
int f47(int x) { return x % 4 == 0 && x / 4 > 1 || x < 0; }
void f48(int *p) { *p++ = 1; *p-- = 2; ++*p; (*p)++; }
unsigned char f49(unsigned char c) { c = c + 1; c += 1; c <<= 1; return c; }
float f50(float f) { return f * 2; }
int kr_a(int, char *);
int kr_a(a, p) int a; char *p; { return a + *p; }
/* y has no declaration and becomes int, and an old-style float x is passed as double, which is why
   the prototype (double, int) below agrees. */
int kr_b(x, y) float x; { return (int)x + y; }
int kr_b(double, int);
int kr_c(T T) { return T; }
int kr_d(T a, int T) { int b = T; return a + b; }
T after_parameter_scope;
int sw_forms(int x, long l)
{
    /* The body has no label, so x++ is never reached. */
    switch (x) x++;
    switch (x) { default: x = 0; case 1: x = 1; }
    /* 100000 does not fit 16 bits, so the selector must be compared as a long. */
    switch (l) { case 0: case 100000L: x = 2; }
    /* With x equal to 2, control enters in the middle of the loop, past x++; later passes start at
       the top. */
    switch (x) { case 1: do { x++; case 2: x--; } while (x > 5); }
    return x;
}
volatile int vreg;
/* The statements *p; and vreg; read a volatile object and drop the value. */
void vol_forms(volatile int *p) { *p = 1; *p; vreg++; vreg; }
