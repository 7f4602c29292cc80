/* The "C" locale's transformation is the identity. */
#include <string.h>

size_t strxfrm(char *d, const char *s, size_t n)
{
    size_t length = strlen(s);
    if (n > 0) {
        size_t k = length < n - 1 ? length : n - 1;
        memcpy(d, s, k);
        d[k] = '\0';
    }
    return length;
}
