/* Valid C of this dialect: every form must compile without a message. */
struct S { int a; char b[3]; long c; struct S *next; };
union U { int i; long l; char c; };
typedef struct S S_t;
enum E { E0, E1, E2 };
int printf(const char *, ...);
int add(int a, int b) { return a + b; }
long ladd(long a, long b) { return a + b; }
double dmul(double a, float b) { return a * b; }
struct S make(int a) { struct S s; s.a = a; s.c = a; s.next = 0; return s; }
/* n is static, so it keeps its value between calls; the first call returns 1. */
static int counter(void) { static int n = 0; return ++n; }
/* Old-style definition, with the parameter types declared between the list and the body. main's
   kr(1, "x", 2.0) gives 1 + 120 + 2 = 123. */
int kr(a, b, c) int a; char *b; double c; { return a + *b + (int)c; }
/* x has no declaration and so is an int by default. */
int kr2(x) { return x; }
void noret(int *p) { if (!p) return; *p = 0; }
int ops(int i, unsigned u, long l, unsigned long ul, char c, unsigned char uc, double d, float f)
{
    int r = 0;
    /* Operands of different types meet here so that the usual conversions are exercised; the casts
       narrow long and unsigned long results to int explicitly. */
    r = i + u; r = (int)(i - l); r = (int)(i * ul); r = i / c; r = i % uc;
    r = i & u; r = (int)(i | l); r = i ^ c; r = i << 2; r = i >> c; r = u >> 1; r = (int)(l << i);
    r = !i; r = ~i; r = -i; r = +i; r = -c; r = ~uc;
    r = i < u; r = l <= ul; r = c > uc; r = d >= f; r = i == d; r = f != 0;
    r = i && u; r = l || c; r = (i, u);
    r = i ? u : c; r = (int)(i > 0 ? d : f);
    r += i; r -= u; r *= l; r /= c; r %= 3; r &= 7; r |= 8; r ^= 9; r <<= 1; r >>= 2;
    c += 1; uc -= c; d += i; f *= d; l /= 3; ul %= 7u; d = -d; f = -f;
    i = (int)d; d = (double)l; f = (float)i; c = (char)i; uc = (unsigned char)l; ul = (unsigned long)f;
    r = sizeof i + sizeof(long) + sizeof(struct S) + sizeof d + (int)sizeof(union U);
    r = i++ + ++i - i-- - --i; c++; --uc; d++; f--;
    /* Assignment groups from the right: l gets 5, which is converted to unsigned for u and then to
       int for i. */
    i = u = (unsigned)(l = 5);
    return r;
}
int ptrs(int *p, int *q, char *s, struct S *sp, S_t st, int a[10], int (*fp)(int, int))
{
    int n = 0, m[3][4], *pp[2], **ppp = pp;
    char buf[20];
    struct S arr[4];
    void *vp = p;
    n = q - p; p = p + 1; p = 1 + p; p = p - n; p += 2; p -= n; p++; --p;
    /* 2[p] means the same as p[2], since a subscript is defined as the sum of both operands,
       dereferenced. */
    n = *p; n = p[2]; n = 2[p]; n = *(p + n); n = p < q; n = p == q; n = p != 0; n = 0 == p; n = !p;
    n = sp->a; n = sp->b[1]; n = (int)(*sp).c; n = sp->next->next->a; n = st.a; n = st.b[2];
    sp->a = 3; sp->next = sp; st.c = 4L; arr[1] = st; arr[2].a = 1; *sp = arr[1]; st = *sp;
    n = m[1][2]; m[2][3] = n; pp[0] = &m[0][0]; n = **ppp; n = *ppp[1];
    n = a[3]; a[n] = 1; n = buf[0]; buf[n + 1] = 'x'; s = buf; s = &buf[2]; s = buf + 3;
    /* A function name and its address give the same pointer, and a call works with or without the
       star. */
    n = fp(1, 2); n = (*fp)(3, 4); fp = add; fp = &add; n = add(5, 6);
    p = (int *)vp; vp = s; s = (char *)p; n = (int)p; p = (int *)n;
    /* Mixed branches: a null constant takes the other branch's pointer type, and void * with int *
       gives void *. */
    n = (p ? *p : 0); p = n ? p : q; p = n ? p : 0; vp = n ? vp : p;
    /* Differences count elements, not bytes: 2 * 4 + 1 = 9, then 3. */
    n = &m[2][1] - &m[0][0]; n = &arr[3] - arr;
    return n;
}
int control(int x, int y)
{
    int i, j, k = 0;
    if (x) k = 1;
    if (x > y) k = 2; else if (x < y) k = 3; else k = 4;
    while (x--) k++;
    /* continue jumps to the test k > 0, not to the top of the body. */
    do { k--; if (k == 5) break; if (k == 7) continue; } while (k > 0);
    do k++; while (k < 3);
    for (i = 0; i < 10; i++) for (j = 0; j < i; ++j) { if (j == 3) continue; k += j; }
    /* The test sees k before the increment, so a k of 101 or less leaves the loop as 102. */
    for (;;) { if (k++ > 100) break; }
    for (i = 0, j = 10; i < j; i++, j--) ;
    switch (x) { case 1: k = 1; break; case 2: case 3: k = 2; /* fall */ default: k = 9; }
    switch (y) { case 1: case 2: case 3: case 4: case 5: k++; break; }
    /* Widely spaced labels, unlike the dense 1 to 5 above. Without breaks a match runs on to the
       end, so y = 1 leaves k at 4. */
    switch (y) { case 1: k = 1; case 100: k = 2; case 200: k = 3; case 300: k = 4; }
    /* default may come first; it is taken only when no label matches. */
    switch (x) { default: k = 0; break; case -1: k = -1; }
    /* case 'c' lies inside the if, so jumping to it bypasses the test of y. */
    switch (x) { case 'a': { int z = 1; k = z; } break; case 'b': if (y) { case 'c': k = 2; } break; }
    switch (x) { }
    switch (x) { case E1: case E2: break; }
    goto out;
again:
    k++;
    if (k < 5) goto again;
out:
    /* && binds tighter than ||, so k becomes 0 when x and y are both zero or both nonzero. */
    if (x && y || !x && !y) k = 0;
    if (!(x || y)) k = 1;
    k = x && y; k = x || y;
    while (1) { break; }
    return k;
}
struct S gs;
int main(int argc, char **argv)
{
    /* "ab" and its terminating zero fill b[3] exactly. */
    struct S s = { 1, "ab", 3L, 0 };
    struct S t;
    union U u;
    int arr[5] = { 1, 2 };
    char str[] = "hello";
    char str2[10] = "hi";
    int n = 0;
    register int r = 3;
    auto int au = 2;
    static char sbuf[8];
    const int ci = 10;
    /* The const int ci serves in a constant expression here: 10 > 5 selects 2 elements, which
       sizeof arr2 below depends on. */
    int arr2[ci > 5 ? 2 : 3];
    t = make(5);
    gs = t;
    t = gs;
    u.l = 5L; u.c = 'a'; n = u.i;
    printf("%d %s\n", n, argv[0]);
    printf("%f %ld %u\n", 1.5, 2L, 3u);
    n = add(1, 2) + (int)ladd(3, 4) + (int)dmul(1.0, 2.0f);
    n = kr(1, "x", 2.0);
    /* s is passed by value, while arr and add are passed as pointers. */
    n += control(argc, 2) + ptrs(&n, &n, str, &s, s, arr, add);
    n += counter();
    noret(&n);
    (void)n;
    (void)0;
    (void)printf("x");
    n = r + au + ci + sizeof arr2;
    return n > 0;
}
