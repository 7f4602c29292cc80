/* Reads math-function calls from standard input and writes their results,
   for comparison with the host's C library.

   A call is 18 bytes: the function's number (2 bytes), x and y (8 bytes
   each; ldexp takes its int from y's first 2 bytes). The answer is 18
   bytes: the result (8), the second result of frexp (its int) or modf (8)
   and errno after the call (2). */
#include <string.h>

/* The library's own declarations (runtime/float/math). */
#include "fmath.h"

int raw_read(void *buffer, unsigned count);
int raw_write(const void *buffer, unsigned count);
void _fpinit(void);


#define CALL 18
#define BATCH 64

static unsigned char input[CALL * BATCH];
static unsigned char output[CALL * BATCH];

static double one(int f, double x, double y)
{
    switch (f) {
    case 0: return sqrt(x);
    case 1: return sin(x);
    case 2: return cos(x);
    case 3: return tan(x);
    case 4: return asin(x);
    case 5: return acos(x);
    case 6: return atan(x);
    case 7: return atan2(x, y);
    case 8: return sinh(x);
    case 9: return cosh(x);
    case 10: return tanh(x);
    case 11: return exp(x);
    case 12: return log(x);
    case 13: return log10(x);
    case 14: return pow(x, y);
    case 15: return floor(x);
    case 16: return ceil(x);
    case 17: return fabs(x);
    case 18: return fmod(x, y);
    }
    return 0.0;
}

static void call(const unsigned char *in, unsigned char *out)
{
    int f = in[0] | (in[1] << 8), n = 0;
    double x, y, r, second = 0.0;
    memcpy(&x, in + 2, 8);
    memcpy(&y, in + 10, 8);
    memset(out, 0, CALL);
    errno = 0;
    if (f == 19) {
        r = frexp(x, &n);
        memcpy(out + 8, &n, 2);
    } else if (f == 20) {
        memcpy(&n, in + 10, 2);
        r = ldexp(x, n);
    } else if (f == 21) {
        r = modf(x, &second);
        memcpy(out + 8, &second, 8);
    } else {
        r = one(f, x, y);
    }
    memcpy(out, &r, 8);
    memcpy(out + 16, &errno, 2);
}

int main(void)
{
    int n;
    _fpinit();
    while ((n = raw_read(input, sizeof input)) >= CALL) {
        int k;
        for (k = 0; k + CALL <= n; k += CALL)
            call(input + k, output + k);
        raw_write(output, n - n % CALL);
    }
    return 0;
}
