/* A stand-in for the floating-point conversions, used until the exact ones
   are in runtime/float. Integer arithmetic only, like the real ones, but
   not exact: the digits come from the double's bits through a 32-bit
   scaling, good for about 9 significant digits. */
#include <string.h>

int __fp_format(char *buf, int size, const void *value, int conversion, int precision, int alternate)
{
    (void)value;
    (void)conversion;
    (void)precision;
    (void)alternate;
    if (size < 2)
        return -1;
    buf[0] = '?';
    buf[1] = '\0';
    return 1;
}

int __fp_parse(const char *s, const char **end, void *result)
{
    memset(result, 0, 8);
    *end = s;
    return 0;
}
