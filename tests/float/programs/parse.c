/* Reads NUL-terminated strings from standard input and writes what
   __fp_parse makes of each, for comparison with the host's strtod: the
   double (8 bytes), the characters read (2) and the returned value (1). */
#include <string.h>

int raw_read(void *buffer, unsigned count);
int raw_write(const void *buffer, unsigned count);
int __fp_parse(const char *s, const char **end, void *result);

static char input[4096];
static unsigned char answer[11];

static void parse(const char *s)
{
    double value;
    const char *end;
    int r = __fp_parse(s, &end, &value);
    unsigned used = (unsigned)(end - s);
    memcpy(answer, &value, 8);
    answer[8] = (unsigned char)used;
    answer[9] = (unsigned char)(used >> 8);
    answer[10] = (unsigned char)r;
    raw_write(answer, sizeof answer);
}

int main(void)
{
    int held = 0, n;
    while ((n = raw_read(input + held, sizeof input - held)) > 0) {
        int start = 0, i;
        held += n;
        for (i = 0; i < held; i++) {
            if (input[i] == 0) {
                parse(input + start);
                start = i + 1;
            }
        }
        for (i = start; i < held; i++)
            input[i - start] = input[i];
        held -= start;
    }
    return 0;
}
