/* A synthetic integer benchmark in the style of the classic ones: each
   iteration makes procedure calls with value and pointer parameters,
   copies and updates records, indexes one- and two-dimensional arrays,
   copies and compares strings, and branches on enumerations and
   characters. It prints a checksum of its final state. */
#include <stdio.h>
#include <string.h>

#ifndef ITERATIONS
#define ITERATIONS 2000
#endif

enum colour { RED, GREEN, BLUE, WHITE };

struct record {
    struct record *next;
    enum colour colour;
    int number;
    int value;
    char name[31];
};

static struct record records[2];
static int vector[50];
static int matrix[50][50];
static char text1[31], text2[31];
static int global_int;
static char global_char;
static int flag;

static enum colour pick(enum colour c)
{
    switch (c) {
    case RED: return GREEN;
    case GREEN: return BLUE;
    case BLUE: return WHITE;
    default: return RED;
    }
}

static int same_char(char a, char b)
{
    return a == b ? 1 : 0;
}

/* Needs a[2] to differ from b[3], as k moves on only then. For the texts of main these are 'S' and
   'Y', so c stays 'A', both tests on c fail and strcmp decides: "1ST" sorts before "2ND", giving
   0. */
static int compare_texts(const char *a, const char *b)
{
    int k = 2;
    char c = 'A';
    while (k <= 2) {
        if (same_char(a[k], b[k + 1]) == 0) {
            c = 'A';
            k += 1;
        }
    }
    if (c >= 'W' && c < 'Z')
        k = 7;
    if (c == 'R')
        return 1;
    return strcmp(a, b) > 0 ? (k += 7, 1) : 0;
}

/* Adds 9 - global_int, and only while global_char is 'A'. Once fill_arrays has left global_int at
   7 that is 2; in the first call global_int is still 0 and 9 is added. */
static void add_two(int *p)
{
    int v = *p + 10;
    for (;;) {
        if (global_char == 'A') {
            --v;
            *p = v - global_int;
            break;
        }
        break;
    }
}

/* The index at + 30 must stay below 50 and at - 1 must not be negative, so a may run from -4 to
   14. main passes 3, which makes at 8. */
static void fill_arrays(int a, int b)
{
    int i, j;
    int at = a + 5;
    vector[at] = b;
    vector[at + 1] = vector[at];
    vector[at + 30] = at;
    for (j = at; j <= at + 1; j++)
        matrix[at][j] = at;
    matrix[at][at - 1] += 1;
    matrix[at + 20][at] = vector[at];
    for (i = 0; i < 3; i++)
        global_int = 5 + i;
}

static void update(struct record *r)
{
    /* Taken before the copy below, which makes the second record's next point to itself. */
    struct record *n = r->next;
    *n = *r;
    r->number = 5;
    n->number = r->number;
    n->next = r->next;
    add_two(&n->number);
    /* The first record stays RED, so this branch runs: the second ends as GREEN with number 6 and
       value 18. */
    if (n->colour == RED) {
        n->number = 6;
        n->colour = pick(r->colour);
        n->next = records[0].next;
        n->value = n->number + 12;
    } else {
        *r = *n;
    }
}

int main(void)
{
    int run, a, b, c;
    unsigned sum = 0;
    enum colour col;
    records[0].next = &records[1];
    records[0].colour = RED;
    records[0].number = 40;
    records[0].value = 2;
    /* The text has 30 characters and with its terminator fills name exactly. */
    strcpy(records[0].name, "A SYNTHETIC PROGRAM, SOME TEXT");
    strcpy(text1, "A SYNTHETIC PROGRAM, 1ST TEXT");
    for (run = 1; run <= ITERATIONS; run++) {
        /* The loop further down leaves 'D' here, and add_two would then change nothing. */
        global_char = 'A';
        flag = 1;
        a = 2;
        b = 3;
        strcpy(text2, "A SYNTHETIC PROGRAM, 2ND TEXT");
        col = GREEN;
        flag = !compare_texts(text1, text2);
        /* Runs once, as a goes from 2 to 3, and gives c its value: 7 + 9 = 16 in the first run, 7
           + 2 = 9 later. */
        while (a < b) {
            c = 5 * a - b;
            add_two(&c);
            a += 1;
        }
        fill_arrays(a, c);
        update(&records[0]);
        for (global_char = 'A'; global_char <= 'C'; ++global_char) {
            if (col == pick(GREEN))
                col = RED;
        }
        b = b * a;
        a = b / c;
        b = 7 * (b - c) - a;
        /* matrix[8][7] grows by one per run, so the sum depends on ITERATIONS. From the second run
           on the terms add up to 25 + run. */
        sum += a + b + c + records[1].number + vector[8] + matrix[8][7] + (int)col;
    }
    printf("%u %d %d %d\n", sum, global_int, records[1].value, flag);
    return 0;
}
