/* printf of 10,000 mixed values: integers of every size and base, strings,
   characters, widths and precisions. */
#include <stdio.h>

int main(void)
{
    unsigned long x = 1;
    int i;
    for (i = 0; i < 1250; i++) {
        x = (x * 1103515245UL + 12345UL) & 0xFFFFFFFFUL;
        printf("%d %5u %-6x %08lX %ld %s %c %.3s\n", (int)(x >> 8), (unsigned)(x >> 12), (unsigned)x,
               x, (long)x - 2000000000L, i & 1 ? "odd" : "even", 'a' + i % 26, "abcdef" + i % 4);
    }
    return 0;
}
