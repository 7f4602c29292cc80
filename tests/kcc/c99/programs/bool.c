/* _Bool: every conversion to it gives 0 or 1 (integers of each width,
   negative values, floating values, pointers, arrays and functions); it
   promotes to int; ++ sets it, -- flips it; compound assignments convert
   their result; parameters, return values, members, bit-fields, arrays and
   static initial values; <stdbool.h>. */
#include <stdbool.h>
#include <stdio.h>
#include "widths.h"

/* Values of many types are stored into bool objects and printed, so a wrong conversion shows as a
   changed digit. File-scope objects cover static initializers, the small functions cover
   conversion at return and at argument passing, and main covers assignment, operators and
   bit-fields. In main one b is carried from operator to operator, so the order of those statements
   decides the output. */
struct flags {
    bool a;
    _Bool b : 1;
    unsigned rest : 7;
};

/* Prints as 01111110. 256 and 0x10000L have zeros in their low byte or low 16 bits, and 0.5
   truncates to 0, so keeping low bits or going through int would lose them. */
static bool table[] = {0, 1, 2, -1, 256, 0x10000L, 0.5, 0.0};
static int object;
static bool address = &object;
static bool null = (int *)0;

bool from_int(i16 x) { return x; }
bool from_long(i32 x) { return x; }
bool from_double(double x) { return x; }
bool from_pointer(const void *p) { return p; }
int take(bool b) { return b * 10; }
int widened(int x) { return x; }
void noop(void) {}

int main(void)
{
    int i;
    bool b;
    struct flags f = {0, 0, 0};
    char low = 0;
    unsigned char byte = 0x100 - 2;
    double d = -0.25;
    int array[2];

    printf("size %d true %d false %d defined %d\n", (int)sizeof(bool), true, false,
           __bool_true_false_are_defined);
    for (i = 0; i < (int)(sizeof table / sizeof table[0]); i++)
        printf("%d", table[i]);
    printf(" %d %d\n", address, null);

    printf("%d %d %d %d\n", from_int(0), from_int(1), from_int(-32768), from_int(256));
    printf("%d %d %d\n", from_long(0), from_long(0x10000L), from_long(-1));
    printf("%d %d %d\n", from_double(0.0), from_double(1e-300), from_double(d));
    printf("%d %d %d %d\n", from_pointer(0), from_pointer(&i), from_pointer(array), from_pointer("s"));
    /* Each cast gives 1 and the sum is the int 2, which becomes 1 again as the argument, so the
       result is 10. */
    printf("%d %d %d\n", take(512), take(0), take((bool)3 + (bool)4));

    b = byte;
    printf("%d ", b);
    b = low;
    printf("%d ", b);
    b = noop != 0;
    printf("%d ", b);
    b = array;
    printf("%d\n", b);

    /* Prints 1 1 0 1 0 1: 1 + 1 is stored as 1, and 0 - 1 is -1, which is also stored as 1. */
    b = 0;
    b++;
    printf("%d ", b);
    b++;
    printf("%d ", b);
    b--;
    printf("%d ", b);
    b--;
    printf("%d ", b);
    --b;
    printf("%d ", b);
    ++b;
    printf("%d\n", b);

    /* Prints 1 0 0 0 1 0 0; for example 1 + 2 is stored as 1, so the following -= 1 reaches 0 and
       not 2. */
    b = 1;
    b += 2;
    printf("%d ", b);
    b -= 1;
    printf("%d ", b);
    b *= 5;
    printf("%d ", b);
    b &= 2;
    printf("%d ", b);
    b |= 4;
    printf("%d ", b);
    b ^= 1;
    printf("%d ", b);
    b <<= 3;
    printf("%d\n", b);

    f.a = 7;
    /* 6 has a zero low bit, so a plain one-bit field would hold 0 where this one holds 1. */
    f.b = 6;
    f.rest = 5;
    printf("%d %d %d ", f.a, f.b, f.rest);
    f.b = 0;
    printf("%d %d ", f.b, f.rest);
    f.b = f.rest;
    printf("%d\n", f.b);

    b = 1;
    printf("%d %d %d %d\n", widened(b), b + b, -b, ~b);
    printf("%d %d %d\n", b == true, b > 0, !b);
    switch (b) {
    case 0: puts("zero"); break;
    case 1: puts("one"); break;
    default: puts("other"); break;
    }
    b = (i16)-1 < 0 && array;
    printf("%d %d\n", b, b ? 10 : 20);
    return 0;
}
