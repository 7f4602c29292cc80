/* Reads operation records from standard input and writes one result record
   for each, so that a host test can compare the floating-point arithmetic
   of this toolchain with its own, bit for bit.

   A record is 18 bytes: the operation (2 bytes, little-endian), then two
   8-byte operands a and b; a result is 8 bytes. Operands and results are
   the bytes of the type the operation works on, at the start of their
   8 bytes, the rest zero. */
#include <string.h>

int raw_read(void *buffer, unsigned count);
int raw_write(const void *buffer, unsigned count);
void _fpinit(void);

#define RECORD 18
#define RESULT 8
#define BATCH 100

enum {
    ADD, SUB, MUL, DIV, COMPARE, NEGATE,
    TO_FLOAT, FROM_FLOAT, TO_INT, TO_LONG, FROM_INT, FROM_LONG,
    TO_UNSIGNED, FROM_UNSIGNED,
    FADD, FSUB, FMUL, FDIV,
    TO_ULONG, FROM_ULONG
};

static unsigned char input[RECORD * BATCH];
static unsigned char output[RESULT * BATCH];

/* Each comparison as one bit: <, <=, >, >=, ==, !=. */
static unsigned compare(double a, double b)
{
    unsigned r = 0;
    if (a < b) r |= 1;
    if (a <= b) r |= 2;
    if (a > b) r |= 4;
    if (a >= b) r |= 8;
    if (a == b) r |= 16;
    if (a != b) r |= 32;
    return r;
}

static void operate(const unsigned char *record, unsigned char *result)
{
    unsigned op = record[0] | (record[1] << 8);
    double a, b, r;
    float fa, fb, fr;
    int i;
    long l;
    unsigned u;
    unsigned long ul;
    memcpy(&a, record + 2, 8);
    memcpy(&b, record + 10, 8);
    memcpy(&fa, record + 2, 4);
    memcpy(&fb, record + 10, 4);
    memcpy(&i, record + 2, 2);
    memcpy(&l, record + 2, 4);
    memcpy(&u, record + 2, 2);
    memcpy(&ul, record + 2, 4);
    memset(result, 0, RESULT);
    switch (op) {
    case ADD: r = a + b; break;
    case SUB: r = a - b; break;
    case MUL: r = a * b; break;
    case DIV: r = a / b; break;
    case NEGATE: r = -a; break;
    case FROM_FLOAT: r = fa; break;
    case FROM_INT: r = i; break;
    case FROM_LONG: r = l; break;
    case FROM_UNSIGNED: r = u; break;
    case FROM_ULONG: r = ul; break;
    case TO_ULONG:
        ul = (unsigned long)a;
        memcpy(result, &ul, 4);
        return;
    case COMPARE:
        u = compare(a, b);
        memcpy(result, &u, 2);
        return;
    case TO_FLOAT:
        fr = a;
        memcpy(result, &fr, 4);
        return;
    case TO_INT:
        i = (int)a;
        memcpy(result, &i, 2);
        return;
    case TO_LONG:
        l = (long)a;
        memcpy(result, &l, 4);
        return;
    case TO_UNSIGNED:
        u = (unsigned)a;
        memcpy(result, &u, 2);
        return;
    case FADD: fr = fa + fb; memcpy(result, &fr, 4); return;
    case FSUB: fr = fa - fb; memcpy(result, &fr, 4); return;
    case FMUL: fr = fa * fb; memcpy(result, &fr, 4); return;
    case FDIV: fr = fa / fb; memcpy(result, &fr, 4); return;
    default:
        memset(result, 0xFF, RESULT);
        return;
    }
    memcpy(result, &r, 8);
}

int main(void)
{
    int n;
    _fpinit();
    while ((n = raw_read(input, sizeof input)) >= RECORD) {
        int records = n / RECORD, k;
        for (k = 0; k < records; k++)
            operate(input + k * RECORD, output + k * RESULT);
        raw_write(output, records * RESULT);
    }
    return 0;
}
