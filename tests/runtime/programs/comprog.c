/* A .COM program: everything in one 64 KB group. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    char *p = (char *)malloc(2000);
    char *q = (char *)malloc(30000);
    strcpy(p, "com");
    printf("%s %d [%s] %d %d\n", p, argc, argc > 1 ? argv[1] : "", q != NULL, malloc(40000u) == NULL);
    free(q);
    return 5;
}
