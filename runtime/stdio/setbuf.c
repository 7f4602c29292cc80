/*
 * Chooses full buffering in the caller's buffer, which must hold BUFSIZ bytes, or none when it is
 * NULL.
 */
#include <stdio.h>

void setbuf(FILE *f, char *buffer)
{
    setvbuf(f, buffer, buffer ? _IOFBF : _IONBF, BUFSIZ);
}
