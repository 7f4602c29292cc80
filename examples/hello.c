/* The first program: kcl examples/hello.c -o hello.exe
   It writes a line to a file, reads it back, and prints it with a result
   computed in floating point. */
#include <stdio.h>
#include "greeting.h"

int main(void)
{
    char line[64];
    double radius = 2.0;
    FILE *f = fopen("HELLO.TXT", "w");
    if (!f)
        return 1;
    fprintf(f, "%s\n", GREETING);
    fclose(f);
    f = fopen("HELLO.TXT", "r");
    if (!f || !fgets(line, sizeof line, f))
        return 1;
    fclose(f);
    remove("HELLO.TXT");
    printf("%s", line);
    printf("A circle of radius %g has an area of %.4f.\n", radius, 3.14159265358979 * radius * radius);
    return 0;
}
