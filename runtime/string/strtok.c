/*
 * Cuts tokens out of s in place and keeps the resume point in a static, so two strings cannot be
 * split in alternation.
 */
#include <string.h>

char *strtok(char *s, const char *delimiters)
{
    static char *next;
    char *token;
    if (!s)
        s = next;
    if (!s)
        return 0;
    s += strspn(s, delimiters);
    if (!*s) {
        next = 0;
        return 0;
    }
    token = s;
    s += strcspn(s, delimiters);
    if (*s)
        *s++ = '\0';
    else
        s = 0;
    next = s;
    return token;
}
