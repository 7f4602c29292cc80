/* Designated initializers, static and automatic: array indexes in any
   order, members by name, nested designators, designators mixed with
   positional values (which go on after the designated element), later
   values overriding earlier ones, arrays sized by their highest index,
   unions, bit-fields, strings, anonymous members and brace elision. */
#include <stdio.h>
#include "widths.h"

/* Each object is filled by one initializer and then printed element by element, so a value that
   lands in the wrong place, or a gap that is not zero, shows in the output. The file-scope objects
   take constants, while those in main use the run-time value seven and so have to be built when
   the block runs. The helpers show and show_shape print both kinds alike. */
struct point {
    i16 x, y;
};

struct shape {
    char name[8];
    struct point corner[2];
    i16 kind;
};

union value {
    i16 word;
    unsigned char bytes[2];
};

struct packed {
    unsigned a : 3, b : 5;
    i16 tail;
};

struct holder {
    i16 tag;
    union {
        i16 small;
        i32 large;
    };
    struct {
        i16 left, right;
    };
};

/* The 3 has no designator and follows [2], so it goes to index 3: 9 0 2 3 0 0 6 0. */
static i16 sparse[8] = {[6] = 6, [2] = 2, 3, [0] = 9};
/* The highest index is 4, which gives five elements although only two are listed. */
static i16 sized[] = {[4] = 40, [1] = 10};
static struct shape box = {.kind = 3, .corner[1] = {7, 8}, .name = "box", .corner[0].y = 5};
static struct point line[] = {[1].y = 2, [0] = {.x = 1}, [2] = {3, 4}};
/* Prints as 1234 where the low byte comes first in memory. */
static union value word = {.bytes = {0x34, 0x12}};
static union value second = {.word = 1, .bytes[1] = 2};
static struct packed bits = {.b = 17, .a = 5, .tail = -2};
/* The final 2 follows .tag, so it goes to small in the anonymous union and shares storage with the
   earlier .large. */
static struct holder h = {.left = 4, .large = 0x12345L, .tag = 1, 2};
static i16 override[3] = {1, 2, 3, [1] = 20, [0] = 10};
/* Exactly three characters with no terminator, hence the %c output and a size of 3. */
static char text[] = {[2] = 'c', [0] = 'a', 'b'};
static i16 matrix[3][3] = {[1] = {1, 2, 3}, [2][2] = 9, [0][1] = 5};

static void show_shape(const char *label, const struct shape *s)
{
    printf("%s %s %d %d %d %d %d\n", label, s->name, s->corner[0].x, s->corner[0].y, s->corner[1].x,
           s->corner[1].y, s->kind);
}

static void show(const char *label, const i16 *v, int n)
{
    int i;
    printf("%s", label);
    for (i = 0; i < n; i++)
        printf(" %d", v[i]);
    printf("\n");
}

int main(void)
{
    i16 seven = 7;
    /* The later .corner[0] replaces just that element, so corner[1] keeps 7 and 8. The unlisted
       characters of name are zero and end the string for %s. */
    struct shape local = {.corner = {[1].x = seven, seven + 1}, .name = {'l', 'o'}, .corner[0] = {1, 0}};
    struct point points[4] = {[3] = {seven, -seven}, [1].x = 11};
    /* Positions 3, 4 and 5 get 7, 6 and 5; the array has six elements and the first three are
       zero. */
    i16 countdown[] = {[3] = seven, seven - 1, seven - 2};
    struct holder lh = {.right = seven, .small = -1, .tag = 5};
    /* 7 and 14 fit the 3-bit and 5-bit fields, so nothing is cut off; tail is not listed and is
       zero. */
    struct packed lb = {.a = seven, .b = seven * 2};
    union value lu = {.bytes[0] = 1, .bytes[1] = (unsigned char)seven};
    int i;

    show("sparse", sparse, 8);
    show("sized", sized, (int)(sizeof sized / sizeof sized[0]));
    show_shape("box", &box);
    for (i = 0; i < 3; i++)
        printf("line %d %d\n", line[i].x, line[i].y);
    printf("word %x second %x\n", (unsigned)word.word, (unsigned)second.word);
    printf("bits %u %u %d\n", bits.a, bits.b, bits.tail);
    printf("holder %d %ld %d %d\n", h.tag, (long)h.large, h.left, h.right);
    show("override", override, 3);
    printf("text %c%c%c %d\n", text[0], text[1], text[2], (int)sizeof text);
    for (i = 0; i < 3; i++)
        show("matrix", matrix[i], 3);

    show_shape("local", &local);
    for (i = 0; i < 4; i++)
        printf("points %d %d\n", points[i].x, points[i].y);
    show("countdown", countdown, (int)(sizeof countdown / sizeof countdown[0]));
    printf("lh %d %d %d %d\n", lh.tag, lh.small, lh.left, lh.right);
    printf("lb %u %u %d\n", lb.a, lb.b, lb.tail);
    printf("lu %x\n", (unsigned)lu.word);
    return 0;
}
