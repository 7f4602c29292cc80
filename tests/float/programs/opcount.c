/* Repeats one floating-point operation, for counting the instructions it
   takes: standard input gives the operation (1 byte) and the number of
   repetitions (2 bytes, little-endian). */
#include "fmath.h"

int raw_read(void *buffer, unsigned count);
void _fpinit(void);
int __fp_format(char *buf, int size, const void *value, int conversion, int precision, int alternate);
int __fp_parse(const char *s, const char **end, void *result);

/* A run repeats a single operation, so the values that operations 7, 8 and 11 store in i, l and f
   do not reach 9, 10 and 12, which read them. */
double a = 1.2345678901234567, b = 0.98765432109876543, c;
float f = 1.2345678f;
int i = 12345;
long l = 123456789L;
char text[32];
const char *end;

static void operate(int op)
{
    /* A number without a case does nothing, which leaves the cost of the loop and the call alone.
       In case 6 a is greater than b, so i++ is not reached and the comparison is what gets
       counted. */
    switch (op) {
    case 1: c = a; break;
    case 2: c = a + b; break;
    case 3: c = a - b; break;
    case 4: c = a * b; break;
    case 5: c = a / b; break;
    case 6: if (a < b) i++; break;
    case 7: i = (int)a; break;
    case 8: l = (long)a; break;
    case 9: c = i; break;
    case 10: c = l; break;
    case 11: f = (float)a; break;
    case 12: c = f; break;
    case 13: c = sqrt(a); break;
    case 14: c = sin(a); break;
    case 15: c = tan(a); break;
    case 16: c = atan(a); break;
    case 17: c = exp(a); break;
    case 18: c = log(a); break;
    case 19: c = pow(a, b); break;
    case 20: __fp_format(text, sizeof text, &a, 'g', 17, 0); break;
    case 21: __fp_parse("1.2345678901234567", &end, &c); break;
    }
}

int main(void)
{
    unsigned char request[3];
    unsigned n;
    _fpinit();
    if (raw_read(request, 3) != 3)
        return 1;
    /* Bytes E8 03 give 1000 repetitions; a count of zero skips the loop and still exits with 0. */
    for (n = request[1] | (request[2] << 8); n; n--)
        operate(request[0]);
    return 0;
}
