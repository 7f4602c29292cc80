/* Constant folding never drops a side effect or a conversion: comma
   operands around folded comparisons and logical operators, ?: with
   constant conditions and operands of different types, comparisons of
   narrow signed values with unsigned constants, K&R parameter lists with
   register declarations, and side effects in discarded sizeof-free
   contexts. */
#include <stdio.h>

int calls;
int f(void) { return ++calls; }

int kr(a, b, c)
register int a, b, c;
{
    return a * 100 + b * 10 + c;
}

int main(void)
{
    int t = 5, r;
    long l;
    signed char sc = -1;
    char c = -2;
    unsigned char uc = 200;
    int counted;

    r = ((f(), 0) < 5);
    printf("%d %d\n", r, calls);
    r = (f(), 0) || 1;
    printf("%d %d\n", r, calls);
    r = !(f(), 0);
    printf("%d %d\n", r, calls);
    r = (f(), 0) ? 1 : 2;
    printf("%d %d\n", r, calls);
    r = (f(), 1) && (f(), 0);
    printf("%d %d\n", r, calls);
    r = (f(), &calls) != 0;
    printf("%d %d\n", r, calls);
    counted = calls;
    if ((f(), 0) < 5)
        counted += 10;
    printf("%d %d\n", counted, calls);

    /* Nested short-circuit operators that fold, around side effects. */
    r = ((f(), 1) || t) && (0 || (f(), 1));
    printf("%d %d\n", r, calls);
    r = (((f(), 0) && t) || 1) + !((t && 0) || (f(), 0));
    printf("%d %d\n", r, calls);

    l = 1 ? -t : 1000u;
    printf("%ld\n", l);
    l = 0 ? 1000u : -t;
    printf("%ld\n", l);
    l = 1 ? -1 : 0L;
    printf("%ld\n", l);
    l = (1 ? -t : 1000u) / 3;
    printf("%ld\n", l);

    printf("%d %d %d\n", sc < 1u, sc == 0xFFFFu, c < 0u);
    printf("%d %d %d\n", uc > 100u, sc < 255, (unsigned char)sc == 255);
    printf("%d\n", kr(1, 2, 3));
    /* Logical ORs that fold around an OR with a nonzero constant. */
    {
        int x = 0 || (3 || 4), y = 0 || (3 || t), z = ((t || 6) != 0, 0) || 0;
        printf("%d %d %d\n", x, y, z);
    }
    return 0;
}
