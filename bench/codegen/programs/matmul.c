/* Matrix multiplication, 24 x 24, in int and in long. */
#include <stdio.h>

#define N 24

static int a[N][N], b[N][N], c[N][N];
static long la[N][N], lb[N][N], lc[N][N];

int main(void)
{
    int i, j, k, sum = 0;
    long lsum = 0;
    for (i = 0; i < N; i++)
        for (j = 0; j < N; j++) {
            a[i][j] = i + j;
            b[i][j] = i - j;
            /* The value is computed in int before the cast; its largest, 23 * 1000 + 23 = 23023,
               fits 16 bits. */
            la[i][j] = (long)(i * 1000 + j);
            lb[i][j] = (long)(j * 1000 - i);
        }
    for (i = 0; i < N; i++)
        for (j = 0; j < N; j++) {
            int s = 0;
            long ls = 0;
            for (k = 0; k < N; k++) {
                s += a[i][k] * b[k][j];
                ls += la[i][k] * lb[k][j];
            }
            c[i][j] = s;
            lc[i][j] = ls;
        }
    for (i = 0; i < N; i++) {
        /* The int sum follows the main diagonal, where c[i][i] is 4324 - 24 * i * i; the long sum
           follows the other diagonal. */
        sum += c[i][i];
        lsum += lc[i][N - 1 - i];
    }
    printf("%d %ld\n", sum, lsum);
    return 0;
}
