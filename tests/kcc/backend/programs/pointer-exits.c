/* Loops over arrays whose index is read only to address an element, so
   that the optimizer may test the advancing pointer instead of the index:
   each relation and direction, constant and variable bounds (empty and
   negative ranges too), entry values not known, the index read after the
   loop or through a break or goto, inner loops whose index keeps its value
   from one outer pass to the next, do-while loops, bodies that are blocks,
   signed and unsigned indexes and a far pointer. Guard words around the arrays catch a loop
   that runs past its end. */
#include <stdio.h>

#define N 12

struct guarded {
    int before;
    int a[N];
    int after;
};

static struct guarded g;
static char flags[N + 1];
static long wide[N];

static void reset(int v)
{
    int i;
    g.before = 0x5A5A;
    g.after = 0x5A5A;
    for (i = 0; i < N; i++)
        g.a[i] = v;
}

static void show(const char *what)
{
    int i;
    printf("%s:", what);
    for (i = 0; i < N; i++)
        printf(" %d", g.a[i]);
    printf(" [%X %X]\n", g.before, g.after);
}

static int fill_below(int n, int v)
{
    int i;
    for (i = 0; i < n; i++)
        g.a[i] = v;
    return n;
}

static void fill_range(int from, int to, int v)
{
    int i;
    for (i = from; i <= to; i++)
        g.a[i] = v;
}

static void fill_down(int from, int to, int v)
{
    int i;
    for (i = from; i >= to; i--)
        g.a[i] = v;
}

static void fill_down_strict(int from, int v)
{
    int i;
    for (i = from; i > 0; i--)
        g.a[i - 1] = v;
}

static void fill_unsigned(unsigned from, unsigned to, int v)
{
    unsigned u;
    for (u = from; u < to; u++)
        g.a[u] = v;
}

static void fill_not_equal(int from, int to, int v)
{
    int i;
    for (i = from; i != to; i++)
        g.a[i] = v;
}

static void fill_not_equal_down(int from, int to, int v)
{
    int i;
    for (i = from; i != to; i -= 2)
        g.a[i] = v;
}

static int count_flags(void)
{
    int i, c = 0;
    for (i = 0; i <= N; i++)
        flags[i] = 1;
    for (i = 3; i <= N; i += 3)
        flags[i] = 0;
    for (i = 0; i <= N; i++)
        c += flags[i];
    return c;
}

/* The index is read after the loop, on the way out and through a goto. */
static int index_after(int n)
{
    int i;
    for (i = 0; i < n; i++)
        g.a[i] = 4;
    return i;
}

static int first_negative(void)
{
    int i;
    for (i = 0; i < N; i++)
        if (g.a[i] < 0)
            break;
    return i;
}

static int find(int key)
{
    int i;
    for (i = 0; i < N; i++)
        if (g.a[i] == key)
            goto found;
    return -1;
found:
    return i * 100;
}

/* A break leaves the loop and nothing reads the index afterwards. */
static void zero_until_negative(void)
{
    int i;
    for (i = 0; i < N; i++) {
        if (g.a[i] < 0)
            break;
        g.a[i] = 0;
    }
}

/* The inner index goes on from where the last outer pass left it. */
static void inner_keeps_index(void)
{
    int i = 0, r;
    for (r = 0; r < 3; r++) {
        for (; i < 5; i++)
            g.a[i] += 10;
        g.a[r + 6] += 1;
    }
}

static void inner_restarts(void)
{
    int i, r;
    for (r = 1; r <= 3; r++)
        for (i = 0; i < N; i++)
            g.a[i] += r;
}

/* The loop of an outer pass starts where the previous one ended. */
static void inner_continues(int rows)
{
    int i = 0, r, end = 0;
    for (r = 0; r < rows; r++) {
        end += 3;
        for (; i < end; i++)
            g.a[i] = r;
    }
}

static void do_while_loops(int n)
{
    int i = 0;
    do {
        g.a[i] = 7;
        i++;
    } while (i < 4);
    i = 6;
    do {
        g.a[i] = 8;
        i++;
    } while (i < n);
}

static void while_loop(int n)
{
    int i = 2;
    while (i < n) {
        g.a[i] = 6;
        i++;
    }
}

/* Two steps of the index in one pass. */
static void skip_some(void)
{
    int i, c = 0;
    for (i = 0; i < N;) {
        g.a[i] = 3;
        i++;
        if (++c % 3 == 0)
            i++;
    }
}

static long sum_wide(int n)
{
    int i;
    long s = 0;
    for (i = 0; i < n; i++)
        wide[i] = 100000L + i;
    for (i = n; i > 0; i--)
        s += wide[i - 1];
    return s;
}

static int sum_far(int n)
{
    int far *p = g.a;
    int i, s = 0;
    for (i = 0; i < n; i++)
        p[i] = 2;
    for (i = 0; i < N; i++)
        s += g.a[i];
    return s;
}

/* Rows times columns, the inner body a block that addresses two arrays
   with the index and reads one element only on some passes. */
static int grid[4][5];
static int weight[5][3];

static long product(void)
{
    int r, c, k;
    long total = 0;
    for (r = 0; r < 4; r++)
        for (c = 0; c < 5; c++)
            grid[r][c] = r * 5 + c - 7;
    for (k = 0; k < 5; k++)
        for (c = 0; c < 3; c++)
            weight[k][c] = k - c;
    for (r = 0; r < 4; r++)
        for (c = 0; c < 3; c++) {
            int s = 0;
            for (k = 0; k < 5; k++) {
                s += grid[r][k] * weight[k][c];
                if (grid[r][k] > 0)
                    s -= weight[k][c];
            }
            total = total * 3 + s;
        }
    return total;
}

static void fill_offset(void)
{
    int i;
    for (i = -3; i < N - 3; i++)
        g.a[i + 3] = 5;
}

int main(void)
{
    static const int bounds[] = {0, 1, N, -1, -5, -30000, -32768};
    unsigned k;

    for (k = 0; k < sizeof bounds / sizeof bounds[0]; k++) {
        reset(0);
        printf("below %d: %d ", bounds[k], fill_below(bounds[k], 1));
        show("");
    }
    reset(0); fill_range(2, 5, 9); fill_range(5, 2, 8); fill_range(11, 11, 7); show("range");
    reset(0); fill_range(3, -30000, 1); fill_range(N, -32768, 1); show("range empty");
    reset(0); fill_down(N - 1, 8, 1); fill_down(3, 5, 2); fill_down(2, 0, 3); show("down");
    reset(0); fill_down_strict(5, 4); fill_down_strict(0, 9); fill_down_strict(-20000, 9); show("down strict");
    reset(0); fill_unsigned(0, 4, 1); fill_unsigned(9, 3, 2); fill_unsigned(10, N, 3); show("unsigned");
    reset(0); fill_not_equal(1, 4, 5); fill_not_equal(6, 6, 9); fill_not_equal_down(11, 5, 6); show("not equal");
    printf("flags %d\n", count_flags());
    reset(0); printf("after %d %d %d\n", index_after(5), index_after(-2), index_after(N)); show("after");
    reset(1); g.a[7] = -1; printf("negative %d\n", first_negative());
    reset(1); printf("negative %d\n", first_negative());
    g.a[9] = 42; printf("find %d %d\n", find(42), find(43));
    reset(1); g.a[8] = -3; zero_until_negative(); show("until negative");
    reset(0); inner_keeps_index(); show("inner keeps");
    reset(0); inner_restarts(); show("inner restarts");
    reset(-1); inner_continues(3); show("inner continues");
    reset(0); do_while_loops(8); do_while_loops(-4); show("do while");
    reset(0); while_loop(5); while_loop(-9); show("while");
    reset(0); skip_some(); show("skip");
    printf("wide %ld %ld\n", sum_wide(N), sum_wide(0));
    reset(1); printf("far %d %d\n", sum_far(5), sum_far(0));
    reset(0); fill_offset(); show("offset");
    printf("product %ld\n", product());
    return 0;
}
