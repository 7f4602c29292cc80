/* Valid C of this dialect: every form must compile without a message. */
typedef int (far pascal *FARPROC)(int);
typedef void (*vfn)(void);
typedef struct rec { unsigned flag : 1; unsigned kind : 4; int val; char name[8]; } REC;
struct op { char *name; int (*fn)(int, int); };
static int plus(int a, int b) { return a + b; }
static int minus(int a, int b) { return a - b; }
/* The null name ends the table for the first loop in run, so this entry must stay last. */
struct op ops[] = { { "plus", plus }, { "minus", minus }, { 0, 0 } };
REC recs[2] = { { 1, 3, 100, "first" }, { 0, 15, -1, "second" } };
char msg[] = "con" "cat" "enated";
const char *const names[3] = { "a", "b" };
int matrix[2][2][2] = { { { 1, 2 }, { 3, 4 } }, { { 5, 6 }, { 7, 8 } } };
/* The initializer goes to the first member; with the low byte stored first, b[0] reads 4. */
union val { long l; char b[4]; } uv = { 0x01020304L };
struct { char c; } tiny = { 'z' };
/* The L matters: 1 << 20 would not fit a 16-bit int. */
long big = 1L << 20;
unsigned short us = (unsigned short)-1;
double half = 1 / 2.0;
/* Sums to 2 - 4 + 15 + 1 + 7 + 6 = 27. */
int iexpr = (3 * 4 + 2) / 7 % 3 - (1 << 2) + (0xF0 >> 4) + (5 & 3) + (5 | 3) + (5 ^ 3);
int logic = (1 < 2) + (2 <= 2) + (3 > 2) + (2 >= 3) + (1 == 1) + (1 != 1) + !0 + (1 && 0) + (0 || 1);
int cond = sizeof(int) == 2 ? 16 : 32;
char *pstr = &msg[3];
int *pnull = (int *)0;
vfn table[] = { 0 };
FARPROC fp;
int apply(int (*f)(int, int), int a, int b) { return (*f)(a, b); }
int run(void)
{
    struct op *o;
    int total = 0;
    REC r, *pr = &r;
    /* Stops at the null name; plus(0, 1) makes total 1, and minus(1, 1) then adds 0. */
    for (o = ops; o->name; o++) total += o->fn(total, 1);
    /* The bound of 2 keeps the null entry out, whose fn must not be called; the calls add 5 and
       -1. */
    for (o = &ops[0]; o < ops + 2; ++o) total += apply(o->fn, 2, 3);
    r = recs[1];
    /* kind holds 4 bits: 15 + 2 = 17 wraps to 1, and | 8 makes 9, which val receives. flag is set
       to 1 and toggled back to 0. */
    r.flag = 1; r.kind += 2; r.kind = r.kind | 8; pr->flag ^= 1; pr->val = r.kind;
    total += r.flag + pr->kind + sizeof(REC);
    *recs = r;
    recs[1].name[0] = 'S';
    total += matrix[1][0][1] + **matrix[1] + *(*(*(matrix + 1) + 1) + 1);
    total += uv.b[0] + tiny.c + (int)big + us + (int)half + iexpr + logic + cond;
    total += *pstr + (pnull == 0) + (table[0] == 0);
    return total;
}
/* The terminating zero is copied too, so d needs room for strlength(s) + 1 bytes. */
void strcopy(char *d, const char *s) { while ((*d++ = *s++) != 0) ; }
int strlength(const char *s) { const char *p = s; while (*p) p++; return p - s; }
void swap(int *a, int *b) { int t = *a; *a = *b; *b = t; }
void bubble(int *a, int n)
{
    int i, j;
    /* After pass i the i + 1 largest values stand at the end, so each inner loop can stop one item
       earlier. */
    for (i = 0; i < n - 1; i++)
        for (j = 0; j < n - 1 - i; j++)
            if (a[j] > a[j + 1]) swap(&a[j], a + j + 1);
}
unsigned long fact(unsigned n) { return n <= 1 ? 1 : n * fact(n - 1); }
int fib(int n) { int a = 0, b = 1, t; while (n-- > 0) { t = a + b; a = b; b = t; } return a; }
/* For (100, 200, 2), a goes 200, 66, 3 and b goes 800, 200, giving 203. */
long lmix(long a, unsigned long b, int c) { a *= c; a /= 3; a %= 7; b <<= 2; b >>= c; return a + (long)b; }
double dmix(double x, float y, int i, long l) { x += y; x -= i; x *= l; x /= 2; y = (float)x; return x < y ? -x : y; }
int cmpf(float a, double b) { return a < b || a == b && a != 0; }
char *find(char *s, int c) { for (; *s; s++) if (*s == c) return s; return 0; }
int vol(volatile int *p) { *p = 1; *p; return *p; }
void vsum(int n, ...) { }
int main(void)
{
    int arr[5] = { 5, 3, 1, 4, 2 };
    char buf[32];
    static char s2[] = "xyz";
    int x = 0;
    strcopy(buf, "hello");
    x = strlength(buf);
    bubble(arr, 5);
    x += (int)fact(5) + fib(10) + (int)lmix(100L, 200UL, 2) + (int)dmix(1.0, 2.0f, 3, 4L);
    x += cmpf(1.0f, 2.0) + (find(buf, 'l') != 0) + vol(&x);
    vsum(3, 1, 2L, 3.0);
    x += run();
    x += s2[1];
    return x & 0xFF;
}
