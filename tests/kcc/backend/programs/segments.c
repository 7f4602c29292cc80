/* Objects in segments of their own (#pragma segment) and explicitly far
   objects are reached in every memory model, through pointers too; the
   compiler's own objects (strings, tables) stay in the data group. */
#include <stdio.h>

int before = 1;
#pragma segment MYDATA,MYCLASS
int mine = 42;
char buffer[10];
static int hidden = 7;
long counts[4] = {10L, 20L, 30L, 40L};
#pragma segment
int after = 3;
char far far_text[40000];
int far far_table[3] = {5, 6, 7};
static float ratio = 2.5f;
float far *far_ratio = &ratio;

int pick(int k)
{
    switch (k) {
    case 0: return 100;
    case 1: return 101;
    case 2: return 102;
    case 3: return 103;
    default: return 0;
    }
}

long total(long far *p, int n)
{
    long t = 0;
    while (n--)
        t += *p++;
    return t;
}

int main(void)
{
    int far *p = &mine;
    int i;
    buffer[3] = 'x';
    far_text[39999] = 'y';
    far_text[0] = 'z';
    for (i = 0; i < 3; i++)
        far_table[i] *= 2;
    printf("%d %d %d %d %d %c\n", before, mine, *p, hidden, after, buffer[3]);
    printf("%c %c %d %d %d\n", far_text[39999], far_text[0], far_table[0], far_table[2], pick(2));
    printf("%ld %ld\n", total(counts, 4), total(counts + 1, 2));
    /* A float through a far pointer converted to an integer. */
    printf("%ld %d\n", (long)*far_ratio, (int)(*far_ratio * 2));
    return 0;
}
