/* The test runtime's C library: formatted output and the string and memory
   functions the test programs use. Compiled by kcc itself, in every memory
   model. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int puts(const char *s)
{
    while (*s)
        putchar(*s++);
    putchar('\n');
    return 0;
}

size_t strlen(const char *s)
{
    const char *p = s;
    while (*p)
        p++;
    return (size_t)(p - s);
}

int strcmp(const char *a, const char *b)
{
    /* No separate test for the end of b is needed: while *a is nonzero, a terminator in b already
       makes the two differ. */
    while (*a && *a == *b) {
        a++;
        b++;
    }
    /* Comparing as unsigned char puts bytes from 0x80 up above ASCII, whatever the sign of plain
       char. */
    return (unsigned char)*a - (unsigned char)*b;
}

char *strcpy(char *d, const char *s)
{
    char *r = d;
    /* The test looks at the character just stored, so the terminator is copied before the loop
       ends. */
    while ((*d++ = *s++) != 0)
        ;
    return r;
}

void *memcpy(void *d, const void *s, size_t n)
{
    char *to = (char *)d;
    const char *from = (const char *)s;
    while (n--)
        *to++ = *from++;
    return d;
}

void *memset(void *d, int c, size_t n)
{
    char *to = (char *)d;
    while (n--)
        *to++ = (char)c;
    return d;
}

int abs(int x)
{
    return x < 0 ? -x : x;
}

long labs(long x)
{
    return x < 0 ? -x : x;
}

/* Writes text of the length padded to the width; returns the characters
   written. */
static int pad(const char *text, int length, int width, int left, char fill)
{
    int n = 0;
    /* With zero fill the sign has to come before the zeros: "-5" in width 4 gives "-005", not
       "00-5". Width and length drop together, so the number of fill characters stays the same. */
    if (!left && fill == '0' && (*text == '-') && length > 0) {
        putchar('-');
        text++;
        length--;
        width--;
        n++;
    }
    if (!left)
        for (; width > length; width--, n++)
            putchar(fill);
    for (; length > 0; length--, n++)
        putchar(*text++);
    /* Only left alignment still has blanks to write here. When right aligned, n has already
       reached the width. */
    for (; width > n; n++)
        putchar(' ');
    return n;
}

static int number(unsigned long value, int negative, unsigned base, int upper, int width, int left, char fill)
{
    /* Digits are stored backwards from the end of the buffer. A 32-bit value takes at most 11
       octal digits, or 10 decimal digits and a sign, so 16 bytes hold it without a terminator; pad
       gets the length instead. */
    char buffer[16];
    char *p = buffer + sizeof(buffer);
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    int length = 0;
    /* The body runs before the test so that the value 0 still gives one digit. */
    do {
        *--p = digits[(int)(value % base)];
        value /= base;
        length++;
    } while (value != 0);
    if (negative) {
        *--p = '-';
        length++;
    }
    return pad(p, length, width, left, fill);
}

int printf(const char *format, ...)
{
    va_list ap;
    int count = 0;
    va_start(ap, format);
    for (; *format; format++) {
        int left = 0, isLong = 0, width = 0;
        char fill = ' ';
        if (*format != '%') {
            putchar(*format);
            count++;
            continue;
        }
        format++;
        for (; *format == '-' || *format == '0'; format++) {
            if (*format == '-')
                left = 1;
            else
                fill = '0';
        }
        for (; *format >= '0' && *format <= '9'; format++)
            width = width * 10 + (*format - '0');
        if (*format == 'l') {
            isLong = 1;
            format++;
        }
        switch (*format) {
        case 'd':
        case 'i': {
            /* The type read must match the type passed, because va_arg advances ap by its size and
               a mismatch would shift the arguments after it. */
            long v = isLong ? va_arg(ap, long) : (long)va_arg(ap, int);
            unsigned long magnitude = v < 0 ? (unsigned long)-v : (unsigned long)v;
            count += number(magnitude, v < 0, 10, 0, width, left, fill);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            /* Going through unsigned int keeps a negative int from being sign-extended into the
               upper half of the long. */
            unsigned long v = isLong ? va_arg(ap, unsigned long) : (unsigned long)va_arg(ap, unsigned int);
            unsigned base = *format == 'u' ? 10 : *format == 'o' ? 8 : 16;
            count += number(v, 0, base, *format == 'X', width, left, fill);
            break;
        }
        case 'c': {
            char c = (char)va_arg(ap, int);
            count += pad(&c, 1, width, left, ' ');
            break;
        }
        case 's': {
            const char *s = va_arg(ap, const char *);
            count += pad(s, (int)strlen(s), width, left, ' ');
            break;
        }
        case '%':
            putchar('%');
            count++;
            break;
        case 0:
            /* The format ended right after "%". Stepping back lets the loop's increment land on
               the terminator again instead of passing it. */
            format--;
            break;
        /* An unknown conversion prints its own character and takes no argument. */
        default:
            putchar(*format);
            count++;
            break;
        }
    }
    va_end(ap);
    return count;
}
