/*
 * Parses decimal through strtol and narrows to int; text without digits gives 0, just like "0".
 */
#include <stdlib.h>

int atoi(const char *s)
{
    return (int)strtol(s, 0, 10);
}
