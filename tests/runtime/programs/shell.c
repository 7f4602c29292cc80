/* system() runs a command through the command interpreter of COMSPEC. */
#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    char line[32];
    FILE *f;
    int status;
    printf("interpreter %d\n", system(NULL) != 0);
    status = system("echo from the shell>SHELL.TXT");
    f = fopen("SHELL.TXT", "r");
    printf("status %d, file %d", status, f != NULL);
    if (f && fgets(line, sizeof line, f))
        printf(", [%.14s]", line);
    printf("\n");
    return 0;
}
