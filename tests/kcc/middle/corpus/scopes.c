/* Valid C of this dialect: every form must compile without a message. */
struct P { int x, y; };
struct P gp;
int f1(void) { int x = { 5 }; return x; }
int f2(void) { struct P a = gp; struct P b = { 1, 2 }; return a.x + b.y; }
int f3(void) { int a[3] = { 0 }; char s[10] = "abc"; char t[] = "xy"; return a[0] + s[0] + t[1]; }
/* The address of a static local is a constant, so it may initialise another static. */
int f4(void) { static int sx; static int *p = &sx; return *p; }
/* The block-level prototype makes g known here, before its definition below. */
int f5(void) { int g(int); return g(1); }
int g(int v) { return v; }
/* This P hides the file-level one inside f6 only; f7 again sees the struct with two ints. */
int f6(void) { struct P { char c; } inner; inner.c = 1; return sizeof inner; }
int f7(void) { struct P p; return sizeof p; }
enum { N = 4 };
int arrN[N * 2];
int f8(int k) { switch (k) { case N: return 1; case N + 1: return 2; } return 0; }
struct Q { int a; struct { int b, c; } in; int arr[2]; };
struct Q gq = { 1, { 2, 3 }, { 4, 5 } };
/* Without inner braces the values fill the members in order, giving the same contents as gq. */
struct Q gq2 = { 1, 2, 3, 4, 5 };
int f9(struct Q *q) { return q->in.c + q->arr[1]; }
typedef struct P *PP;
PP mk(void);
int f10(void) { PP p = mk(); return p->x; }
int f11(int n) { int i; int s = 0; for (i = n; i; i >>= 1) s += i & 1; return s; }
unsigned f12(unsigned a, unsigned b) { return a / b + a % b + (a > b) + (a >> 3); }
long f13(int i) { long l = i; unsigned long u = i; return l + (long)u; }
int f14(char *s) { int n = 0; while (*s >= '0' && *s <= '9') n = n * 10 + (*s++ - '0'); return n; }
/* -1 becomes 255 in the unsigned char and stays 255 when widened, so the result is 1. */
int f15(void) { char c = -1; unsigned char uc = c; int i = uc; return i == 255; }
/* 7 / 2 is an integer division giving 3, so the result is 6.0. */
double f16(void) { int i = 7; return i / 2 * 2.0; }
void f17(void) { struct P a, b; a = b = gp; }
int f18(int *p) { return p[-1]; }
int f19(void) { int *p = 0; if (p == 0 || !p || p != (int *)0) return 1; return 0; }
void (*f20(void))(void) { return 0; }
int f21(void) { return sizeof(struct P[3]) + sizeof(int (*)[4]) + sizeof(char (*)(void)); }
int f22(void) { register int i, j = 0; for (i = 0; i < 3; i++) j += i; return j; }
int f23(int a) { return a > 0 ? a : -a; }
/* p steps by whole rows of three ints, so p[1][2] is the last element of a. */
int f24(void) { int a[2][3]; int (*p)[3] = a; return p[1][2] + (*p)[0]; }
char *f25(void) { static char buf[4]; return buf; }
int f26(int c) { return c == 'a' ? 1 : c == '\n' ? 2 : c == '\0' ? 3 : 0; }
int f27(void) { int x = 0; x++; x--; ++x; --x; x += x++; return x; }
