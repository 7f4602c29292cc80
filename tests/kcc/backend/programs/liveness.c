/* Variables kept in registers across labels and loops: counters and sums
   live across calls, long multiplications and divisions (helper routines),
   jump tables, byte halves, breaks out of nested loops, a value set on only
   some paths, and more variables live at once than there are registers. */
#include <stdio.h>

int calls;
int bump(int x) { calls++; return x + 1; }

long mix(int n)
{
    long acc = 1;
    int i;
    for (i = 1; i <= n; i++) {
        acc = acc * (i + 2) / 3 + i;  /* helpers while i lives */
        if (acc > 100000L)
            acc %= 9973;
    }
    return acc + i;
}

int table(int n)
{
    int i, total = 0, last = -1;
    for (i = 0; i < n; i++) {
        switch (i % 6) {
        case 0: total += 3; break;
        case 1: total -= 1; last = i; break;
        case 2: total *= 2; break;
        case 3: total ^= i; break;
        case 4: total += bump(i); break;
        default: total--; break;
        }
    }
    return total * 100 + last;
}

int bytes(const char *s)
{
    char c, max = 0, min = 127;
    unsigned char count = 0;
    while ((c = *s++) != 0) {
        if (c > max) max = c;
        if (c < min) min = c;
        count++;
    }
    return (max - min) * 256 + count;
}

int nested(int n)
{
    int i, j, k, found = 0, steps = 0;
    for (i = 0; i < n; i++) {
        for (j = i; j < n; j++) {
            k = i * j + bump(j);
            steps++;
            if (k == 37) {
                found = i * 100 + j;
                goto done;
            }
        }
    }
done:
    return found * 10 + steps % 10;
}

int some_paths(int a)
{
    int r, s;
    if (a > 0)
        r = a * 3;
    else
        r = -a;
    s = r;
    while (s > 10)
        s -= 7;
    return r + s;
}

int pressure(int n)
{
    int a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, h = 8, i;
    for (i = 0; i < n; i++) {
        a += b; b ^= c; c += d; d -= e;
        e += f; f ^= g; g += h; h -= a;
    }
    return a + b + c + d + e + f + g + h;
}

int main(void)
{
    printf("%ld %ld\n", mix(10), mix(40));
    printf("%d ", table(20));
    printf("%d\n", calls);
    printf("%d\n", bytes("register halves, high and low"));
    printf("%d ", nested(12));
    printf("%d\n", calls);
    printf("%d %d %d\n", some_paths(5), some_paths(-30), some_paths(0));
    printf("%d %d\n", pressure(10), pressure(1000));
    return 0;
}
