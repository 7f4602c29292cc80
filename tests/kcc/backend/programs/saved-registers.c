/* Register variables that leave SI and DI for scratch registers where
   nothing else needs those: leaf functions walking pointers, a function
   whose two variables both move, one where only one can (the other lives
   across a call), one where a value is used as an address and another as
   a shift count or a multiplier, and long results returned in DX:AX next
   to a moved variable. */
#include <stdio.h>

int table[16];

static int bump(int x) { return x + 1; }

int sum_walk(const int *p, int n)
{
    int s = 0;
    while (n-- > 0)
        s += *p++;
    return s;
}

void fill_two(int *a, char *b, int n)
{
    int i;
    for (i = 0; i < n; i++) {
        a[i] = i * 7 - 3;
        b[i] = (char)(i + 'a');
    }
}

int across_call(const int *p, int n)
{
    int kept = 0, i;
    for (i = 0; i < n; i++)
        kept += bump(p[i]);
    return kept;
}

unsigned shifts(unsigned v, int count, const unsigned *m)
{
    unsigned r = 0;
    int k;
    for (k = 0; k < count; k++)
        r += (v << k) * m[k & 3] + (v >> (count - k));
    return r;
}

long widen(const int *p, int n)
{
    long total = 0;
    int i;
    for (i = 0; i < n; i++)
        total += (long)p[i] * 1000L;
    return total;
}

char *find(char *s, char c)
{
    while (*s && *s != c)
        s++;
    return s;
}

int main(void)
{
    char letters[17];
    unsigned masks[4] = {1, 3, 5, 7};
    fill_two(table, letters, 16);
    letters[16] = 0;
    printf("%d %d %s\n", table[0], table[15], letters);
    printf("%d %d\n", sum_walk(table, 16), sum_walk(table + 4, 3));
    printf("%d\n", across_call(table, 10));
    printf("%u %u\n", shifts(0x1234u, 9, masks), shifts(7u, 15, masks));
    printf("%ld %ld\n", widen(table, 16), widen(table + 8, 2));
    printf("%s %s\n", find(letters, 'k'), find(letters, 'z'));
    return 0;
}
