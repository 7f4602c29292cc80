/*
 * Searches environ and returns a pointer into the stored string, not a copy.
 */
#include <stdlib.h>
#include <string.h>

char *getenv(const char *name)
{
    size_t n = strlen(name);
    char **e;
    if (!environ)
        return 0;
    /* Requiring '=' right after the n matching bytes keeps PATH from matching PATHEXT. */
    for (e = environ; *e; e++)
        if (strncmp(*e, name, n) == 0 && (*e)[n] == '=')
            return *e + n + 1;
    return 0;
}
