/* Switch statements in every form: jump tables (dense cases, with and
   without gaps, signed and unsigned, char, long selectors), compare chains
   (sparse cases), defaults, fall-through, nesting, and a switch inside a
   loop with break and continue. */
#include <stdio.h>

/* Maps selectors to distinct results, so that a wrong branch shows in the printed numbers. main
   drives each function with values inside the cases, in their gaps and past both ends, then adds
   up a loop whose switch mixes continue and break. Here -4, -3, 4 and 5 must give -1. */
int dense(int x)
{
    switch (x) {
    case -2: return 100;
    case -1: return 101;
    case 0: return 102;
    case 1: return 103;
    case 2: return 104;
    case 3: return 105;
    default: return -1;
    }
}

int gaps(unsigned x)
{
    int r = 0;
    switch (x) {
    case 10: r = 1; break;
    case 11: r = 2; break;
    case 13: r = 3; /* falls through */
    /* From 13, r arrives as 3 and leaves as 13; from 14 it leaves as 10. A selector without a
       case, such as 12, keeps the 0 set above. */
    case 14: r += 10; break;
    case 16: r = 5; break;
    case 17: r = 6; break;
    }
    return r;
}

int bychar(char c)
{
    switch (c) {
    case 'a': return 1;
    case 'b': return 2;
    case 'c': return 3;
    case 'd': return 4;
    case 'e': return 5;
    default: return 0;
    }
}

int bylong(long v)
{
    switch (v) {
    case 70000L: return 1;
    case 70001L: return 2;
    case 70002L: return 3;
    case 70003L: return 4;
    case 70005L: return 5;
    default: return 9;
    }
}

int sparse(int x)
{
    switch (x) {
    case 1: return 10;
    case 100: return 20;
    case 1000: return 30;
    case -30000: return 40;
    default: return 50;
    }
}

int nested(int a, int b)
{
    switch (a) {
    case 0:
        switch (b) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        }
        /* Reached when b has no case; without this return control would run on into case 1 and
           give 5. */
        return 4;
    case 1: return 5;
    case 2: return 6;
    case 3: return 7;
    default: return 8;
    }
}

int main(void)
{
    int i, total = 0;
    for (i = -4; i <= 5; i++)
        printf("%d ", dense(i));
    printf("\n");
    for (i = 8; i <= 19; i++)
        printf("%d ", gaps((unsigned)i));
    printf("%d\n", gaps(65535u));
    printf("%d %d %d %d\n", bychar('a'), bychar('e'), bychar('f'), bychar((char)-97));
    /* 70000 + 65536 has the same low 16 bits as 70000, so a switch that ignored the high word
       would return 1 rather than 9. */
    printf("%d %d %d %d %d\n", bylong(70000L), bylong(70003L), bylong(70004L), bylong(70005L), bylong(70000L + 65536L));
    printf("%d %d %d %d %d\n", sparse(1), sparse(100), sparse(1000), sparse(-30000), sparse(2));
    for (i = 0; i < 5; i++)
        printf("%d%d ", nested(0, i), nested(i, 0));
    printf("\n");
    for (i = 0; i < 20; i++) {
        switch (i % 4) {
        /* continue skips the += 1000 below, while break leaves only the switch. Each remainder
           comes up five times: 5 + 50 + 500 + 15 * 1000 = 15555. */
        case 0: continue;
        case 1: total += 1; break;
        case 2: total += 10; break;
        case 3: total += 100; break;
        }
        total += 1000;
    }
    printf("%d\n", total);
    return 0;
}
