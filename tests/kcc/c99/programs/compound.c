/* Compound literals: static ones outside functions (their addresses are
   constants), automatic ones in blocks (made anew each time the block runs
   the expression, writable, living to the end of the block), of scalar,
   array, structure and union type, as arguments, with members and elements
   taken, under sizeof, nested, and with designators. */
#include <stdio.h>
#include "widths.h"

struct pair {
    i16 first, second;
};

union word {
    i16 word;
    unsigned char bytes[2];
};

struct list {
    i16 value;
    const struct list *next;
};

static i16 *numbers = (i16[]){5, 6, 7, 8};
static const struct pair *origin = &(const struct pair){.second = 2};
static const struct list chain = {1, &(const struct list){2, &(const struct list){3, 0}}};
static const char *words[] = {(char[]){"one"}, (char[]){'t', 'w', 'o', 0}};

static i16 total(const i16 *v, int n)
{
    i16 sum = 0;
    while (n-- > 0)
        sum += *v++;
    return sum;
}

static i16 area(struct pair p) { return p.first * p.second; }

static struct pair swapped(struct pair p) { return (struct pair){p.second, p.first}; }

int main(void)
{
    i16 n = 3;
    const struct list *l;
    struct pair *kept[3];
    i16 i;

    printf("%d %d %d %d\n", numbers[0], numbers[3], origin->first, origin->second);
    for (l = &chain; l; l = l->next)
        printf("%d ", l->value);
    printf("%s %s\n", words[0], words[1]);
    numbers[1] = 60;
    printf("%d\n", total(numbers, 4));

    printf("%d %d\n", total((i16[]){1, 2, 3}, 3), total((i16[]){n, n * n, [4] = 1}, 5));
    printf("%d %d\n", area((struct pair){n, 4}), area((struct pair){.second = n}));
    printf("%d %d\n", swapped((struct pair){1, 2}).first, ((struct pair){8, 9}).second);
    printf("%d %d %d\n", (int)sizeof (i16[]){1, 2, 3, 4, 5}, (int)sizeof (struct pair){0, 0},
           (int)(sizeof (char[]){"abcd"}));
    printf("%d %d\n", (i16){41} + 1, *(i16[2]){[1] = 5});

    /* A literal in a loop is one object, given its value each time round. */
    for (i = 0; i < 3; i++) {
        struct pair *p = &(struct pair){i, (i16)(i * 10)};
        p->first += 100;
        kept[i] = p;
        printf("%d %d ", p->first, p->second);
    }
    printf("| %d\n", kept[2]->first);

    {
        i16 *v = (i16[3]){0};
        v[0] = n;
        v[2] = (i16){n} * 2;
        printf("%d %d %d\n", v[0], v[1], v[2]);
    }
    {
        union word *u = &(union word){.bytes = {1, 2}};
        printf("%x\n", (unsigned)u->word);
    }
    return 0;
}
