/* A module that defines strcpy itself: its calls stay calls of its own
   function, literal or not. */
#include <stdio.h>
#include <string.h>

static int calls;

char *strcpy(char *d, const char *s)
{
    char *r = d;
    ++calls;
    while ((*d++ = *s++) != 0)
        ;
    return r;
}

int main(void)
{
    char text[40];
    char *r;
    strcpy(text, "A LITERAL LONG ENOUGH TO COPY");
    r = strcpy(text + 2, "again");
    printf("%s %d\n", r, calls);
    printf("%s %d\n", text, calls);
    return 0;
}
