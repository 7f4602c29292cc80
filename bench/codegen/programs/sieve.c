/* The sieve of Eratosthenes over 8190 flags, repeated. */
#include <stdio.h>

#define SIZE 8190
#ifndef TIMES
#define TIMES 10
#endif

static char flags[SIZE + 1];

int main(void)
{
    int i, k, prime, count = 0, iter;
    for (iter = 0; iter < TIMES; iter++) {
        count = 0;
        for (i = 0; i <= SIZE; i++)
            flags[i] = 1;
        for (i = 0; i <= SIZE; i++) {
            if (flags[i]) {
                /* Flag i stands for the odd number 2 * i + 3, so 2 is not counted. Index i + prime
                   is 3 * prime: for i = 0, prime is 3 and k starts at 3, the number 9. */
                prime = i + i + 3;
                for (k = i + prime; k <= SIZE; k += prime)
                    flags[k] = 0;
                count++;
            }
        }
    }
    printf("%d primes\n", count);
    return 0;
}
