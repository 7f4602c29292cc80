/* The command line and the environment as main sees them. */
#include <stdio.h>
#include <stdlib.h>

/* Returns argc, so the exit code confirms the count apart from the text: four arguments give 5.
   The environment's size is printed only as zero or not. */
int main(int argc, char **argv)
{
    int i;
    char *v;
    printf("argc %d\n", argc);
    for (i = 0; i < argc; i++)
        printf("argv[%d] [%s]\n", i, argv[i]);
    printf("argv[argc] %s\n", argv[argc] == NULL ? "NULL" : "set");
    v = getenv("COMSPEC");
    printf("COMSPEC %s\n", v ? v : "unset");
    v = getenv("NOT_SET_HERE");
    printf("NOT_SET_HERE %s\n", v ? v : "unset");
    for (i = 0; environ[i]; i++)
        ;
    printf("environ %d\n", i > 0);
    return argc;
}
