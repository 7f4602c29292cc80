/* Indexes with constants added or subtracted (a[i+1], a[i-2], p[k+3],
   m[i+1][j-1], s[i+1].field) next to the same index without one, with
   unsigned indexes that wrap, through pointers and in loops: the constant
   becomes part of the address and the shared index is computed once; a
   diagonal, whose address sums two products of the index. */
#include <stdio.h>

struct cell {
    int key;
    char tag;
    long total;
};

int vector[40];
char bytes[40];
long longs[20];
int grid[8][10];
struct cell cells[10];

unsigned checksum(void)
{
    unsigned sum = 0;
    int i, j;
    for (i = 0; i < 40; i++)
        sum = sum * 31 + (unsigned)vector[i] + (unsigned char)bytes[i];
    for (i = 0; i < 20; i++)
        sum = sum * 7 + (unsigned)(longs[i] >> 3) + (unsigned)longs[i];
    for (i = 0; i < 8; i++)
        for (j = 0; j < 10; j++)
            sum = sum * 3 + (unsigned)grid[i][j];
    for (i = 0; i < 10; i++)
        sum = sum * 5 + (unsigned)cells[i].key + (unsigned char)cells[i].tag + (unsigned)cells[i].total;
    return sum;
}

void shift_up(int *a, int n)
{
    int i;
    for (i = n - 2; i >= 0; i--)
        a[i + 1] = a[i];
}

int neighbours(const char *p, int k)
{
    return p[k - 1] * 100 + p[k] * 10 + p[k + 1];
}

long spread(long *l, unsigned u)
{
    l[u + 1] = l[u] + 5;
    l[u + 2] = l[u + 1] * 3;
    return l[u] + l[u + 1] + l[u + 2];
}

void stencil(int i, int j)
{
    grid[i][j] = grid[i - 1][j] + grid[i + 1][j] + grid[i][j - 1] + grid[i][j + 1];
    grid[i + 1][j + 1] = grid[i][j] - 1;
}

int records(int i)
{
    cells[i + 1].key = cells[i].key + 1;
    cells[i + 1].tag = (char)(cells[i].tag + 2);
    cells[i - 1].total = cells[i + 1].total + cells[i].key;
    return cells[i + 1].key + cells[i - 1].tag;
}

/* Two products of one index summed into one address: the diagonal steps
   by a row and an element at once. */
static int square[8][10];

void diagonal(int base)
{
    int i;
    for (i = 0; i < 8; i++)
        square[i][i] = base + i;
}

void diagonal_of_index(void)
{
    int i;
    for (i = 0; i < 8; i++)
        square[i][i] = i;
}

/* The index plus its constant wraps around: (u + 3) is 1 for u = 0xFFFE. */
int wrapped(const int *base, unsigned u)
{
    return base[u + 3];
}

int main(void)
{
    int i, r = 0;
    for (i = 0; i < 40; i++) {
        vector[i] = i * 3 - 7;
        bytes[i] = (char)(i * 5 + 1);
    }
    for (i = 0; i < 20; i++)
        longs[i] = (long)i * 100000L - 3;
    for (i = 0; i < 10; i++) {
        cells[i].key = i * 11;
        cells[i].tag = (char)('a' + i);
        cells[i].total = (long)i * -70000L;
    }
    shift_up(vector, 40);
    printf("shift %d %d %d\n", vector[0], vector[1], vector[39]);
    r += neighbours(bytes, 1) + neighbours(bytes + 10, 5) + neighbours(bytes, 38);
    printf("neighbours %d\n", r);
    printf("spread %ld %ld\n", spread(longs, 3), spread(longs + 5, 10));
    for (i = 1; i < 7; i++) {
        int j;
        for (j = 1; j < 9; j++)
            stencil(i, j);
    }
    printf("stencil %d %d %d\n", grid[1][1], grid[4][5], grid[7][9]);
    for (i = 1; i < 9; i++)
        r += records(i);
    printf("records %d %d\n", r, cells[9].key);
    printf("wrapped %d %d\n", wrapped(vector + 2, 0xFFFEu), wrapped(vector, 4));
    diagonal(100);
    printf("diagonal %d %d %d\n", square[1][1], square[1][0], square[7][7]);
    diagonal_of_index();
    printf("diagonal %d %d %d\n", square[1][1], square[1][0], square[7][7]);
    printf("sum %u\n", checksum());
    return 0;
}
