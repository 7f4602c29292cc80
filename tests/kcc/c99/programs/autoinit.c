/* Automatic arrays, structures and unions initialized from values known
   only at run time: addresses of locals, parameters, calls, whole
   structures inside a list, bit-fields, strings beside computed members,
   partly constant lists (the rest is zero), braces left out around whole
   structures, and the order of the items' side effects. */
#include <stdio.h>
#include "widths.h"

struct node {
    i16 value;
    struct node *next;
};

struct record {
    char code[4];
    i16 count;
    i32 total;
    unsigned flag : 1, level : 3;
    struct node head;
};

struct wrapper {
    struct node items[2];
    char label[4];
    i16 after;
};

union either {
    i16 number;
    char letter;
};

static i16 calls;

static i16 next_value(void) { return ++calls * 10; }

static i32 scaled(i16 x) { return (i32)x * 1000; }

static void show_record(const struct record *r)
{
    printf("%s %d %ld %u %u %d %d\n", r->code, r->count, (long)r->total, r->flag, r->level, r->head.value,
           r->head.next ? r->head.next->value : -1);
}

static void fill(i16 a, i16 b)
{
    struct node last = {b, 0};
    struct node first = {a, &last};
    struct node *both[2] = {&first, &last};
    i16 sums[4] = {a + b, a - b, [3] = a * b};
    struct record r = {"rec", a, scaled(b), a & 1, b, first};
    struct record copy = r;
    struct record partial = {.count = next_value(), .head = {.next = &last}};
    union either u = {.number = (i16)(a + 1)};
    struct node chain[3] = {{1, &chain[1]}, {2, &chain[2]}, {3, 0}};
    /* Braces left out: whole structures as elements, a string for the
       character array after them. */
    struct wrapper w = {last, first, "ab", a};
    const struct node *p;

    printf("%d %d %d\n", both[0]->value, both[0]->next->value, both[1]->value);
    printf("%d %d %d %d\n", sums[0], sums[1], sums[2], sums[3]);
    show_record(&r);
    copy.count++;
    show_record(&copy);
    show_record(&partial);
    printf("%d\n", u.number);
    for (p = chain; p; p = p->next)
        printf("%d ", p->value);
    printf("\n");
    printf("%d %d %d %s %d\n", w.items[0].value, w.items[1].value, w.items[1].next->value, w.label, w.after);
}

int main(void)
{
    i16 order[3] = {next_value(), next_value(), next_value()};
    i16 k = 0;
    i16 steps[3] = {k++, k++, k++};

    printf("%d %d %d\n", order[0], order[1], order[2]);
    printf("%d %d %d %d\n", steps[0], steps[1], steps[2], k);
    fill(6, 7);
    fill(-3, 2);
    return 0;
}
