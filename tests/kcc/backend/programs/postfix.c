/* Increment and decrement, prefix and postfix, on every kind of object
   (char, int, long, pointers, array elements, members, through pointers,
   bit-fields) and in every context: arguments, conditions, indexes,
   assignments, compound expressions, loops and returns. No object is
   changed twice, or read beside its change, in one expression. */
#include <stdio.h>

struct s { int a; long b; char c; unsigned f : 3; };
struct s g = {1, 100000L, 'a', 6};
int arr[5] = {10, 20, 30, 40, 50};

int show(int a, int b, int c) { return a * 10000 + b * 100 + c; }
int take(int *p) { return (*p)++; }
long ltake(long *p) { return ++*p; }
int next(int *p) { return *p++; }

int main(void)
{
    int i = 5, j, k, m;
    char c = 'x';
    unsigned char uc = 255;
    long l = 65535L, l2;
    int *p = arr;
    char *q;
    struct s *ps = &g;
    static char text[] = "abcdef";

    j = i++;
    k = ++i;
    printf("%d %d %d\n", i, j, k);
    j = 1;
    k = 2;
    m = 3;
    printf("%d ", show(j++, --k, m--));
    printf("%d %d %d\n", j, k, m);
    c++;
    uc++;
    l2 = l++;
    printf("%c %d %ld %ld\n", c, uc, l, l2);
    i = *p++;
    j = *++p;
    printf("%d %d %d\n", i, j, *p);
    i = (*p)++;
    printf("%d %d\n", i, arr[2]);
    k = 3;
    i = arr[k]++;
    printf("%d %d\n", i, arr[3]);
    j = 0;
    arr[j++] = arr[1] + 100;
    printf("%d %d %d\n", arr[0], arr[1], j);
    printf("%d %ld %c %d\n", ps->a++, ++ps->b, ps->c++, ps->f++);
    printf("%d %ld %c %d\n", g.a, g.b, g.c, g.f);
    g.f++;
    printf("%d\n", g.f);
    q = text;
    while (*q)
        (*q++)--;
    printf("%s %d\n", text, (int)(q - text));
    i = 3;
    if (i-- == 3 && --i == 1)
        printf("both %d\n", i);
    for (i = 0, j = 10; i < j; i++, j--)
        ;
    printf("%d %d\n", i, j);
    k = 7;
    m = take(&k);
    printf("%d %d %d %d\n", m, k, take(&arr[4]), next(arr));
    l = -1;
    l2 = ltake(&l);
    printf("%ld %ld\n", l2, l);
    j = arr[4]--;
    printf("%d %d\n", j, arr[4]);
    i = 0;
    while (i++ < 5)
        arr[i - 1] = i;
    printf("%d %d %d\n", i, arr[0], arr[4]);
    return 0;
}
