/* The engine of the printf family: every C89 conversion with its flags,
   width, precision and size. Floating-point conversions go through the
   hook that links in only with floating point. */
#include <string.h>
#include "format.h"
#include "fphooks.h"

#define F_LEFT 1
#define F_PLUS 2
#define F_SPACE 4
#define F_ALT 8
#define F_ZERO 16

/* Room for %f of the largest double with a few dozen decimals. */
#define FLOAT_BUFFER 400

static const char lower_digits[] = "0123456789abcdef";
static const char upper_digits[] = "0123456789ABCDEF";

static void out(struct __printer *p, const char *s, size_t n)
{
    if (n == 0)
        return;
    /* The count grows even after a failure; once failed is set nothing more is written, and the
       caller must look at failed rather than at the count. */
    p->count += (int)n;
    if (!p->failed && p->write(p, s, n) != n)
        p->failed = 1;
}

static void pad(struct __printer *p, char c, int n)
{
    char run[16];
    memset(run, c, sizeof run);
    /* A zero or negative n writes nothing, so callers need not check their fill. 40 blanks go out
       as 16, 16 and 8. */
    while (n > 0) {
        int k = n < (int)sizeof run ? n : (int)sizeof run;
        out(p, run, (size_t)k);
        n -= k;
    }
}

/* A field: the prefix (sign, 0x), then zeros, then the body, padded to the
   width on the left with blanks, after the prefix with zeros (F_ZERO), or
   on the right with blanks (F_LEFT). */
static void field(struct __printer *p, int flags, int width, const char *prefix, int prefix_length, int zeros,
                  const char *body, int length)
{
    /* Negative when the text is wider than the field, which then is not cut. Width 8 with prefix
       "-", one zero and two digits leaves 4. */
    int fill = width - (prefix_length + zeros + length);
    if (!(flags & (F_LEFT | F_ZERO)))
        pad(p, ' ', fill);
    out(p, prefix, (size_t)prefix_length);
    /* F_LEFT wins over F_ZERO: zeros after the number would change its value. */
    if ((flags & (F_LEFT | F_ZERO)) == F_ZERO)
        pad(p, '0', fill);
    pad(p, '0', zeros);
    out(p, body, (size_t)length);
    if (flags & F_LEFT)
        pad(p, ' ', fill);
}

/* The digits of v in base, written backwards ending at end; their count. */
static int digits_of(char *end, unsigned long v, unsigned base, const char *set)
{
    char *q = end;
    unsigned w;
    /* Long division is needed only while v exceeds 16 bits. 70000 in base 10 gives '0' here and
       leaves 7000, which the loop on w finishes in 16-bit arithmetic. A v of 0 yields no digits at
       all; integer() supplies the zero. */
    while (v > 0xFFFFUL) {
        unsigned long next = v / base;
        *--q = set[(unsigned)(v - next * base)];
        v = next;
    }
    for (w = (unsigned)v; w; w /= base)
        *--q = set[w % base];
    return (int)(end - q);
}

static void integer(struct __printer *p, int flags, int width, int precision, const char *prefix,
                    int prefix_length, unsigned long v, unsigned base, const char *set)
{
    /* The longest case is 32 bits in octal, 11 digits. */
    char digits[12];
    int n = digits_of(digits + sizeof digits, v, base, set);
    int zeros = 0;
    /* A given precision turns off zero padding: %05.3d of 7 has two zeros and two blanks, "  007".
       Precision 0 with value 0 prints no digit; without a precision the value 0 gets its one zero
       below. */
    if (precision >= 0) {
        flags &= ~F_ZERO;
        if (precision > n)
            zeros = precision - n;
    } else if (n == 0) {
        zeros = 1;
    }
    /* The # flag for octal promises a leading 0, added only when there is none yet: 8 prints as
       010, while 0 stays a single 0. */
    if ((flags & F_ALT) && base == 8 && zeros == 0 && (n == 0 || digits[sizeof digits - n] != '0'))
        zeros = 1;
    field(p, flags, width, prefix, prefix_length, zeros, digits + sizeof digits - n, n);
}

static void floating(struct __printer *p, int flags, int width, int precision, int conversion,
                     const unsigned char *value)
{
    char text[FLOAT_BUFFER];
    /* The sign is the top bit of the last byte of the little-endian double, so negative zero shows
       its minus too. The hook formats the absolute value only. */
    char sign = (value[7] & 0x80) ? '-' : (flags & F_PLUS) ? '+' : (flags & F_SPACE) ? ' ' : 0;
    int n;
    /* Without the hook the conversion prints nothing; __print has already stepped past the
       argument. */
    if (!__fp_format_hook)
        return;
    n = __fp_format_hook(text, sizeof text, value, conversion, precision < 0 ? 6 : precision, (flags & F_ALT) != 0);
    if (n < 0)
        return;
    /* Text starting with a letter, such as inf or nan, is padded with blanks, not zeros. */
    if (text[0] > '9')
        flags &= ~F_ZERO;
    field(p, flags, width, &sign, sign != 0, 0, text, n);
}

/* Four upper-case hexadecimal digits of w. */
static void hex4(char *t, unsigned w)
{
    int i;
    for (i = 3; i >= 0; i--) {
        t[i] = upper_digits[w & 15];
        w >>= 4;
    }
}

/* %p: the offset, after the segment and a colon when data is far. */
static void pointer(struct __printer *p, int flags, int width, void *v)
{
    /* Four digits, a colon and four digits; no terminator, because field() gets the length. */
    char text[9];
    union {
        void *p;
        unsigned w[2];
    } u;
    int n = 0;
    u.p = v;
#ifdef _FAR_DATA
    hex4(text, u.w[1]);
    text[4] = ':';
    n = 5;
#endif
    hex4(text + n, u.w[0]);
    field(p, flags & F_LEFT, width, "", 0, 0, text, n + 4);
}

/* Alternates between copying plain text and handling one conversion until the format ends. It
   returns the count even when writing failed, so callers test p->failed. */
int __print(struct __printer *p, const char *f, va_list ap)
{
    for (;;) {
        const char *start = f;
        int flags = 0, width = 0, precision = -1, size = 0, conversion;
        while (*f && *f != '%')
            f++;
        out(p, start, (size_t)(f - start));
        if (!*f)
            break;
        /* Flags may come in any order and be repeated. */
        for (f++;; f++) {
            if (*f == '-')
                flags |= F_LEFT;
            else if (*f == '+')
                flags |= F_PLUS;
            else if (*f == ' ')
                flags |= F_SPACE;
            else if (*f == '#')
                flags |= F_ALT;
            else if (*f == '0')
                flags |= F_ZERO;
            else
                break;
        }
        if (*f == '*') {
            width = va_arg(ap, int);
            /* A negative width from an argument means the - flag plus the absolute width. */
            if (width < 0) {
                flags |= F_LEFT;
                width = -width;
            }
            f++;
        } else {
            for (; *f >= '0' && *f <= '9'; f++)
                width = width * 10 + (*f - '0');
        }
        if (*f == '.') {
            f++;
            if (*f == '*') {
                precision = va_arg(ap, int);
                /* A negative precision from an argument counts as none given, while a bare '.'
                   means 0. */
                if (precision < 0)
                    precision = -1;
                f++;
            } else {
                for (precision = 0; *f >= '0' && *f <= '9'; f++)
                    precision = precision * 10 + (*f - '0');
            }
        }
        if (*f == 'h' || *f == 'l' || *f == 'L')
            size = *f++;
        conversion = *f;
        /* A format that ends inside a conversion stops here, and the unfinished conversion prints
           nothing. */
        if (!conversion)
            break;
        f++;
        switch (conversion) {
        case 'd':
        case 'i': {
            long v = size == 'l' ? va_arg(ap, long) : size == 'h' ? (long)(short)va_arg(ap, int) : (long)va_arg(ap, int);
            const char *prefix = v < 0 ? "-" : (flags & F_PLUS) ? "+" : (flags & F_SPACE) ? " " : "";
            /* Negating in unsigned arithmetic gives the right magnitude even for -2147483648,
               whose positive value does not fit a long. */
            integer(p, flags, width, precision, prefix, *prefix != 0, v < 0 ? 0UL - (unsigned long)v : (unsigned long)v,
                    10, lower_digits);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned long v = size == 'l' ? va_arg(ap, unsigned long)
                              : size == 'h' ? (unsigned long)(unsigned short)va_arg(ap, unsigned)
                                            : (unsigned long)va_arg(ap, unsigned);
            unsigned base = conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
            const char *prefix = conversion == 'X' ? "0X" : "0x";
            /* Zero gets no 0x, even with #. */
            int hex_prefix = base == 16 && (flags & F_ALT) && v != 0;
            integer(p, flags, width, precision, prefix, hex_prefix ? 2 : 0, v, base,
                    conversion == 'X' ? upper_digits : lower_digits);
            break;
        }
        case 'c': {
            char c = (char)va_arg(ap, int);
            field(p, flags & F_LEFT, width, "", 0, 0, &c, 1);
            break;
        }
        case 's': {
            const char *s = va_arg(ap, const char *);
            int n = 0;
            if (!s)
                s = "(null)";
            /* At most precision bytes are examined, so with a precision the string needs no
               terminator. */
            if (precision >= 0) {
                const char *nul = (const char *)memchr(s, 0, (size_t)precision);
                n = nul ? (int)(nul - s) : precision;
            } else {
                n = (int)strlen(s);
            }
            field(p, flags & F_LEFT, width, "", 0, 0, s, n);
            break;
        }
        case 'p':
            pointer(p, flags, width, va_arg(ap, void *));
            break;
        case 'n':
            if (size == 'l')
                *va_arg(ap, long *) = p->count;
            else if (size == 'h')
                *va_arg(ap, short *) = (short)p->count;
            else
                *va_arg(ap, int *) = p->count;
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G': {
            /* The double is passed on as eight raw bytes of the argument list, so this code does
               no floating-point arithmetic and does not pull in its support. It relies on va_list
               being a plain byte pointer. */
            const unsigned char *value = (const unsigned char *)ap;
            ap += 8;
            floating(p, flags, width, precision, conversion, value);
            break;
        }
        default:
            /* An unknown conversion prints its own character; %% is handled this way as well. */
            out(p, f - 1, 1);
            break;
        }
    }
    return p->count;
}
