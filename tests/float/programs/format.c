/* Reads formatting requests from standard input and writes what
   __fp_format makes of each, for comparison with the host's printf.

   A request is 14 bytes: the double (8), the conversion character (1), the
   '#' flag (1), the precision (2) and the buffer size (2), little-endian.
   The answer is a line: the returned length, ':', the text (when the
   length is not -1). */
#include <string.h>

int raw_read(void *buffer, unsigned count);
int raw_write(const void *buffer, unsigned count);
int __fp_format(char *buf, int size, const void *value, int conversion, int precision, int alternate);

#define REQUEST 14
#define BATCH 64

static unsigned char input[REQUEST * BATCH];
static char text[1600];
static char line[1620];

static int number(char *out, int n)
{
    char digits[8];
    int k = 0, length = 0;
    if (n < 0) {
        out[length++] = '-';
        n = -n;
    }
    do
        digits[k++] = (char)('0' + n % 10);
    while ((n /= 10) != 0);
    while (k)
        out[length++] = digits[--k];
    return length;
}

static void answer(const unsigned char *r)
{
    double value;
    int precision = r[10] | (r[11] << 8);
    int size = r[12] | (r[13] << 8);
    int n, length;
    memcpy(&value, r, 8);
    n = __fp_format(text, size, &value, r[8], precision, r[9]);
    length = number(line, n);
    line[length++] = ':';
    if (n > 0) {
        memcpy(line + length, text, n);
        length += n;
    }
    line[length++] = '\n';
    raw_write(line, length);
}

int main(void)
{
    int n;
    while ((n = raw_read(input, sizeof input)) >= REQUEST) {
        int k;
        for (k = 0; k + REQUEST <= n; k += REQUEST)
            answer(input + k);
    }
    return 0;
}
