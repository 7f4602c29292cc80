/* Register variables: declared with register (two fit, a third and
   unfit ones stay in memory), chosen automatically under the optimisation
   options, pointers and chars in registers, register parameters, and values
   that must survive calls and the division helper's use of registers. */
#include <stdio.h>

int sink;
int touch(int v) { sink += v; return v + 1; }

int sum(int n)
{
    register int i, total = 0;
    register int third = 3;
    for (i = 0; i < n; i++)
        total += i * third;
    return total;
}

int strlen2(register char *s)
{
    register char *p = s;
    while (*p)
        p++;
    return (int)(p - s);
}

long mixed(int a, int b)
{
    register long big = 100000L;
    register unsigned u = 65535u;
    register char c = (char)a;
    int k;
    for (k = 0; k < b; k++) {
        big += touch(k) * (long)c;
        u -= (unsigned)k;
    }
    return big + u;
}

int divisions(int a, int b)
{
    register int x = a, y = b;
    int q = 0, r = 0;
    while (x >= y) {
        q += x / y;
        r += x % y;
        x -= y * 2 + 1;
        y = touch(y) - 1;
    }
    return q * 1000 + r;
}

int busy(int n)
{
    int a = 1, b = 2, c = 3, d = 4, e = 5, i;
    for (i = 0; i < n; i++) {
        a += b;
        b += c;
        c += d;
        d += e;
        e += a;
        if (touch(i) > 50)
            break;
    }
    return a + b + c + d + e;
}

char lastOf(int x)
{
    register int l = x;
    return l--;
}

int main(void)
{
    static char word[] = "registers";
    printf("%d %d %d\n", sum(10), sum(0), strlen2(word));
    printf("%ld %d %d\n", mixed(7, 5), divisions(1000, 7), busy(8));
    printf("%d\n", sink);
    {
        register int l = 300;
        char c = l--;
        printf("%d %d %d\n", c, lastOf(7), l);
    }
    return 0;
}
