/* Formatted input from a string. */
#include "format.h"

static int get(struct __scanner *s)
{
    /* The pointer stays on the terminator, so repeated calls keep returning EOF; the cast keeps
       bytes above 127 distinct from EOF. */
    return *s->string ? (unsigned char)*s->string++ : EOF;
}

static void unget(struct __scanner *s, int c)
{
    (void)c;
    /* The string still holds the byte, so c is not needed. Valid only after a get that returned a
       byte, since get does not advance at the end. */
    s->string--;
}

int vsscanf(const char *string, const char *format, va_list ap)
{
    struct __scanner s;
    s.get = get;
    s.unget = unget;
    s.string = string;
    return __scan(&s, format, ap);
}
