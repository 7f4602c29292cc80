/* Loops of every form, with break, continue and goto, nested; loops whose
   condition is constant (entered in the middle when rotated), empty bodies,
   and loops over arrays with pointers and indexes. */
#include <stdio.h>

/* Runs small loop functions whose return values main prints. Two of them, forever and whileone,
   also log values through note into the shared trace and n. Main prints that log last, so the
   order of the calls shows in the output. */
int trace[64];
int n;

/* Values past the 64th are dropped, which keeps n a valid bound for main's final loop. */
void note(int v)
{
    if (n < 64)
        trace[n++] = v;
}

int forever(int limit)
{
    int i = 0;
    for (;;) {
        note(i);
        if (i >= limit)
            break;
        i += 3;
    }
    return i;
}

/* From 1, x goes 3, 7, 15, 31, so four steps are counted and -31 is logged. */
int whileone(int x)
{
    int steps = 0;
    while (1) {
        if (x > 20) {
            note(-x);
            break;
        }
        x = x * 2 + 1;
        steps++;
    }
    return steps;
}

int nested(void)
{
    int i, j, total = 0;
    for (i = 0; i < 6; i++) {
        if (i == 4)
            continue;
        /* The inner continue still runs j++, so the break at 6 is reached. */
        for (j = i; ; j++) {
            if (j > 5)
                break;
            if ((i + j) % 3 == 0)
                continue;
            total += i * 10 + j;
        }
    }
    return total;
}

/* The body runs before k is tested. Starting at 100, the sum passes 1000 at the eleventh addition
   and the break returns 1045. */
int dowhile(int k)
{
    int r = 0;
    do {
        r += k;
        if (r > 1000)
            break;
    } while (--k > 0);
    return r;
}

int withgoto(int k)
{
    int r = 0;
again:
    r += k;
    if (--k > 0)
        goto again;
    while (r > 10) {
        r -= 7;
        if (r == 12)
            goto out;
    }
    r = -r;
out:
    return r;
}

int main(void)
{
    int a[10], i, *p, s, t, u;
    s = forever(10);
    t = forever(0);
    u = whileone(1);
    printf("%d %d %d\n", s, t, u);
    printf("%d %d %d\n", nested(), dowhile(5), dowhile(100));
    printf("%d %d %d\n", withgoto(4), withgoto(1), withgoto(6));
    for (i = 0; i < 10; i++)
        a[i] = i * i;
    s = 0;
    for (p = a; p < a + 10; p++)
        s += *p;
    /* The postfix test sees 0 and still decrements, leaving i at -1. */
    i = 10;
    while (i--)
        ;
    printf("%d %d\n", s, i);
    for (i = 0; i < n; i++)
        printf("%d ", trace[i]);
    printf("\n");
    return 0;
}
