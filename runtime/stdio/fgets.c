/*
 * Reads up to and including a new line through fgetc, so the text mode rules apply.
 */
#include "streams.h"

char *fgets(char *s, int n, FILE *f)
{
    char *p = s;
    int c = 0;
    if (n <= 0)
        return NULL;
    /* Counting down first reserves room for the terminator: n = 4 stores at most 3 bytes. */
    while (--n > 0) {
        c = fgetc(f);
        if (c == EOF)
            break;
        *p++ = (char)c;
        if (c == '\n')
            break;
    }
    *p = '\0';
    /* A last line without a new line is still returned; nothing stored, or a read error, gives
       NULL. */
    if (p == s || (c == EOF && ferror(f)))
        return NULL;
    return s;
}
