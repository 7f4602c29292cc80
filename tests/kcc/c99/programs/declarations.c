/* Declarations of C99 and C11: inline and static inline functions,
   restrict, qualifiers and static in array parameters, flexible array
   members, anonymous structure and union members, _Static_assert, long
   double (which is double), hexadecimal floating constants, universal
   character names, declarations in for loops and after statements, and
   main returning 0 at its closing brace. */
#include <stdio.h>
#include "widths.h"

_Static_assert(sizeof(i16) == 2, "i16 is two bytes");

static inline i16 twice(i16 x) { return (i16)(2 * x); }
inline i16 thrice(i16 x) { return (i16)(3 * x); }
extern i16 thrice(i16 x);
__inline i16 square(i16 x) { return (i16)(x * x); }
extern i16 square(i16);

static void copy(i16 *restrict to, const i16 *restrict from, int n)
{
    while (n-- > 0)
        *to++ = *from++;
}

static i16 sum3(const i16 values[static 3]) { return values[0] + values[1] + values[2]; }

static void clear(i16 values[const restrict], int n)
{
    for (int i = 0; i < n; i++)
        values[i] = 0;
}

struct message {
    i16 length;
    char text[];
};

struct tagged {
    i16 kind;
    union {
        i16 number;
        unsigned char bytes[2];
    };
    struct {
        i16 x, y;
    };
};

static i16 buffer[8];
static struct message empty = {3};

int main(void)
{
    i16 source[4] = {1, 2, 3, 4}, target[4];
    struct message *m = (struct message *)buffer;
    struct tagged t;
    long double ld = 1.25L;
    double hex[] = {0x1p0, 0x1.8p1, 0xA.8P-1, 0x.4p4, 0x10p-2f, 0X1P+3L};
    const char *kana = "\u3042\u30A2\uFF71";
    i16 \u3042 = 12, \u30A2x = 3;

    _Static_assert(sizeof hex / sizeof hex[0] == 6, "six constants");
    printf("%d %d %d\n", twice(4), thrice(5), square(6));
    copy(target, source, 4);
    printf("%d %d %d\n", target[0], target[3], sum3(source + 1));
    clear(target, 2);
    printf("%d %d %d\n", target[0], target[1], target[2]);

    m->length = 5;
    for (int i = 0; i < m->length; i++)
        m->text[i] = (char)('a' + i);
    m->text[5] = 0;
    printf("%d %s %d\n", (int)sizeof(struct message), m->text, (int)((char *)m->text - (char *)m));
    {
        struct message local = {4};
        printf("%d %d\n", empty.length, local.length);
    }

    t.kind = 1;
    t.number = 0x0201;
    t.x = 7;
    t.y = t.bytes[0] + t.bytes[1];
    printf("%d %d %d %d %d\n", t.kind, t.number, t.bytes[1], t.x, t.y);

    printf("%d\n", (int)(ld * 4));
    for (int i = 0; i < 6; i++)
        printf("%ld ", (long)(hex[i] * 1000));
    printf("\n");

    for (int i = 0; kana[i]; i++)
        printf("%02x", kana[i] & 0xFF);
    printf(" %d\n", \u3042 + \u30A2x);

    int after = 0;
    for (int i = 0; i < 3; i++)
        after += i;
    for (int i = 10; i < 12; i++)
        after += i;
    printf("%d\n", after);
}
