/* Variable-length arrays: counts from parameters, expressions and calls,
   sizeof at run time, arrays of arrays, of structures and of long long,
   several alive at once in nested blocks, arrays declared again in every
   turn of a loop (also left by break, continue and goto) without the stack
   growing, passed to functions, and parameters written as arrays with a
   variable count. */
#include <stdio.h>
#include "widths.h"

struct point {
    i16 x, y;
};

static i16 counted;

static i16 next_count(void)
{
    return ++counted + 2;
}

/* A parameter declared with a variable count is a pointer. */
static i32 total(i16 n, i16 values[n])
{
    i32 t = 0;
    i16 i;
    for (i = 0; i < n; i++)
        t += values[i];
    return t;
}

static i32 squares(i16 n)
{
    i16 a[n];
    i16 i;
    for (i = 0; i < n; i++)
        a[i] = i * i;
    printf("squares %d %u: ", n, (unsigned)(sizeof a / sizeof a[0]));
    return total(n, a);
}

static void nested(i16 n)
{
    i16 outer[n];
    i16 i, j;
    for (i = 0; i < n; i++)
        outer[i] = (i16)(100 + i);
    for (j = 1; j <= 3; j++) {
        struct point inner[j * n];
        long long wide[j];
        for (i = 0; i < j * n; i++) {
            inner[i].x = outer[i % n];
            inner[i].y = (i16)(i * j);
        }
        wide[j - 1] = (long long)inner[j * n - 1].x * 1000000000LL;
        printf("%u %d %d %lld; ", (unsigned)(sizeof inner / sizeof inner[0]), inner[j * n - 1].x,
               inner[j * n - 1].y, wide[j - 1]);
    }
    /* outer is untouched by the arrays below it. */
    printf("%d %d\n", outer[0], outer[n - 1]);
}

static void grid(i16 rows)
{
    i16 g[rows][4];
    i16 r, c;
    for (r = 0; r < rows; r++)
        for (c = 0; c < 4; c++)
            g[r][c] = (i16)(r * 10 + c);
    printf("grid %u %d %d\n", (unsigned)(sizeof g / sizeof g[0][0]), g[rows - 1][3], g[0][1]);
}

/* Many turns, each with its own array: the stack stays where it was. */
static void loops(void)
{
    i16 turn;
    i32 sum = 0;
    for (turn = 0; turn < 3000; turn++) {
        char buffer[turn % 50 + 1];
        buffer[turn % 50] = (char)(turn & 0x7F);
        sum += buffer[turn % 50];
        if (turn % 7 == 0)
            continue;
        if (turn == 2999)
            break;
    }
    turn = 0;
again:
    {
        i16 scratch[next_count()];
        scratch[0] = turn;
        sum += scratch[0] + (i16)(sizeof scratch / sizeof scratch[0]);
        if (++turn < 1000)
            goto again;
    }
    printf("loops %ld %d\n", (long)sum, counted);
}

int main(void)
{
    printf("%ld\n", (long)squares(6));
    printf("%ld\n", (long)squares(1));
    nested(3);
    grid(5);
    loops();
    return 0;
}
