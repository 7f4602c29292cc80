/* An example DOS program: two C files, an assembly file and a library,
   built with the Makefile or the CMakeLists.txt beside it. GREETING can be
   set with -D. The exit status is 7. */
#include <stdio.h>
#include "project.h"

#ifndef GREETING
#define GREETING "Hello from DOS"
#endif

static int twice(int x)
{
    calls++;
    return 2 * x;
}

int main(void)
{
    static int values[] = {1000, -200, 30000, 25000, -7};
    struct point p = {3, 4};
    double d = 2.5;
    int a = area(&p);
    printf("%s\n", GREETING);
    printf("add3=%d sum=%ld call=%d\n", asm_add3(1, 20, 300), asm_sum(values, 5), asm_call(twice, 21));
    printf("max=%d area=%d checksum=%u\n", table_max(values, 5), (int)(d * a), checksum("kestrel"));
    printf("scaled=%ld calls=%d\n", scale(100000L, 3), calls);
    return 7;
}
