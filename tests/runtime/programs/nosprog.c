/* A program without DOS: the console routines it provides are the only
   way out. (Here they still use INT 21h, through int86, so that the test
   can watch them; a ROM program would drive a serial port.) */
#include <dos.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

void _nos_putch(int c)
{
    union REGS r;
    r.h.ah = 2;
    r.h.dl = (unsigned char)c;
    int86(0x21, &r, &r);
}

int _nos_getch(void)
{
    return -1;
}

void _nos_exit(int status)
{
    union REGS r;
    r.h.ah = 0x4C;
    r.h.al = (unsigned char)status;
    int86(0x21, &r, &r);
}

int main(int argc, char **argv)
{
    char *p = (char *)malloc(100);
    FILE *f = fopen("ANY.TXT", "w");
    strcpy(p, "heap");
    printf("nos: argc %d argv[0] %s, %s, files %d, time %ld\n", argc, argv[0] ? "set" : "NULL", p, f != NULL,
           (long)time(NULL));
    fputs("to stderr\n", stderr);
    return 12;
}
