/* The engine of the scanf family: every C89 conversion with assignment
   suppression, width and size (h, l and L, and C99's hh, ll, j, z and t).
   Floating-point conversions collect the text
   of a constant and convert it through the hook that links in only with
   floating point. */
#include <ctype.h>
#include "digits.h"
#include <string.h>
#include "format.h"
#include "fphooks.h"

/* The longest floating constant read. */
#define FLOAT_TEXT 80

struct input {
    struct __scanner *s;
    int c;      /* the byte looked at, or EOF */
    int count;  /* bytes consumed */
};

static void next(struct input *in)
{
    /* in->c is a look-ahead byte, so count covers the bytes before it, not the byte itself. */
    in->count++;
    in->c = in->s->get(in->s);
}

static void skip_space(struct input *in)
{
    while (in->c != EOF && isspace(in->c))
        next(in);
}

/* Reads an integer in base (0: by its prefix) of at most width bytes;
   0 when no digit was read. The digits are taken in 32 bits while they fit
   (below 2^27 the next digit of base 16 still does), then in 64. */
static int read_integer(struct input *in, int width, int base, unsigned long long *value)
{
    /* Signs, prefix and digits all use up width. On failure the bytes already taken stay consumed. */
    int negative = 0, digits = 0;
    unsigned long v = 0;
    unsigned long long wide = 0;
    int isWide = 0;
    if (width > 0 && (in->c == '+' || in->c == '-')) {
        negative = in->c == '-';
        next(in);
        width--;
    }
    if (width > 0 && in->c == '0' && (base == 0 || base == 16)) {
        next(in);
        width--;
        /* The 0 counts as a digit already, so a lone "0" is a valid number whatever follows. */
        digits = 1;
        if (width > 0 && (in->c == 'x' || in->c == 'X')) {
            next(in);
            width--;
            base = 16; /* "0x" alone reads as 0, as the host's library has it */
        } else if (base == 0) {
            /* With base 0 a leading 0 selects octal: "017" reads as 15. */
            base = 8;
        }
    }
    if (base == 0)
        base = 10;
    /* The loop ends at a non-digit only because __digit_value gives such bytes, and EOF, a value
       not below base. */
    for (; width > 0 && __digit_value(in->c) < base; width--) {
        unsigned d = (unsigned)__digit_value(in->c);
        /* For FFFFFFFF in base 16, v is 0xFFFFFFF after seven digits, so the eighth is added in 64
           bits. Once wide is in use v is no longer updated. Beyond 64 bits the value wraps. */
        if (!isWide && v >= 0x8000000UL) {
            wide = v;
            isWide = 1;
        }
        if (isWide)
            wide = wide * (unsigned)base + d;
        else
            v = v * (unsigned)base + d;
        digits++;
        next(in);
    }
    if (!isWide)
        wide = v;
    *value = negative ? 0 - wide : wide;
    return digits > 0;
}

/* Collects a floating constant of at most width bytes into text. */
static int read_float_text(struct input *in, int width, char *text)
{
    int n = 0, digits = 0;
    /* Leaves room in text for the terminator; a longer constant is cut and its rest stays in the
       input. */
    if (width > FLOAT_TEXT - 1)
        width = FLOAT_TEXT - 1;
#define TAKE() (text[n++] = (char)in->c, next(in), width--)
    if (width > 0 && (in->c == '+' || in->c == '-'))
        TAKE();
    if (width > 0 && (in->c == 'i' || in->c == 'I' || in->c == 'n' || in->c == 'N')) {
        const char *word = (in->c == 'i' || in->c == 'I') ? "infinity" : "nan";
        int k = 0;
        while (width > 0 && word[k] && tolower(in->c) == word[k]) {
            TAKE();
            k++;
        }
        text[n] = '\0';
        /* Three matching letters are enough: "inf" and "nan" pass, "in" fails, though its letters
           have been consumed. */
        return k >= 3;
    }
    while (width > 0 && isdigit(in->c)) {
        TAKE();
        digits++;
    }
    if (width > 0 && in->c == '.') {
        TAKE();
        while (width > 0 && isdigit(in->c)) {
            TAKE();
            digits++;
        }
    }
    /* An exponent counts only after a digit. The e is taken before it is known whether digits
       follow, since only one byte can be given back; "1e" therefore reaches the hook as it stands. */
    if (digits && width > 0 && (in->c == 'e' || in->c == 'E')) {
        TAKE();
        if (width > 0 && (in->c == '+' || in->c == '-'))
            TAKE();
        while (width > 0 && isdigit(in->c))
            TAKE();
    }
#undef TAKE
    text[n] = '\0';
    /* ".5" and "5." pass, a lone "." or sign does not. */
    return digits > 0;
}

/* The set of a %[ conversion: 256 flags; returns the format after ']'.
   (Bytes are taken into an int before they index the set.) */
static const char *read_set(const char *f, unsigned char *set)
{
    int invert = 0, c, last;
    if (*f == '^') {
        invert = 1;
        f++;
    }
    memset(set, 0, 256);
    /* A ] directly after [ or [^ is a member of the set, not its end. */
    if (*f == ']') {
        set[']'] = 1;
        f++;
    }
    while (*f && *f != ']') {
        c = (unsigned char)f[0];
        last = (unsigned char)f[2];
        /* a-z sets the whole range. A - just before the ] stands for itself, and a reversed range
           such as z-a is taken as three single characters. */
        if (f[1] == '-' && f[2] && f[2] != ']' && last >= c) {
            for (; c <= last; c++)
                set[c] = 1;
            f += 3;
        } else {
            set[c] = 1;
            f++;
        }
    }
    if (invert)
        for (c = 0; c < 256; c++)
            set[c] = (unsigned char)!set[c];
    /* If the ] is missing, the result points at the terminator, which ends the loop in __scan
       after this conversion. */
    return *f ? f + 1 : f;
}

/* Sizes: 'H' is hh, 'q' is ll (and j). */
static void store_integer(va_list *ap, int size, unsigned long long v)
{
    /* The list comes by address so that the caller's ap moves on past the pointer used here. */
    if (size == 'q')
        *va_arg(*ap, long long *) = (long long)v;
    else if (size == 'l')
        *va_arg(*ap, long *) = (long)v;
    else if (size == 'h')
        *va_arg(*ap, short *) = (short)v;
    else if (size == 'H')
        *va_arg(*ap, signed char *) = (signed char)v;
    else
        *va_arg(*ap, int *) = (int)v;
}

/* The size of a conversion at f, which moves past it. */
static int read_size(const char **f)
{
    const char *p = *f;
    int size = 0;
    if (*p == 'h' || *p == 'l') {
        size = *p++;
        if (*p == size) {
            size = size == 'h' ? 'H' : 'q';
            p++;
        }
    } else if (*p == 'L') {
        size = *p++;
    } else if (*p == 'j') {
        size = 'q';
        p++;
    } else if (*p == 'z' || *p == 't') {
        /* z and t leave size 0, so the value is stored as an int, the width of size_t and
           ptrdiff_t here. */
        p++;
    }
    *f = p;
    return size;
}

/* Walks the format with one byte of look-ahead. assigned is the result; converted also notes
   suppressed conversions, and decides whether running out of input returns EOF or the count so
   far. */
int __scan(struct __scanner *s, const char *f, va_list ap)
{
    struct input in;
    int assigned = 0, converted = 0;
    in.s = s;
    /* The first next() only loads the look-ahead and consumes nothing, so it brings the count to
       0. */
    in.count = -1;
    next(&in);
    while (*f) {
        int suppress = 0, width = 0, size = 0, conversion;
        if (isspace((unsigned char)*f)) {
            /* Blanks in the format match any run of blanks in the input, even an empty one. */
            skip_space(&in);
            f++;
            continue;
        }
        if (*f != '%' || f[1] == '%') {
            if (*f == '%')
                f++;
            /* Literal text, %% included, must match exactly, with no blanks skipped. A mismatch
               ends the scan with the count so far. */
            if (in.c != (unsigned char)*f) {
                if (in.c == EOF && !converted)
                    assigned = EOF;
                break;
            }
            next(&in);
            f++;
            continue;
        }
        f++;
        if (*f == '*') {
            suppress = 1;
            f++;
        }
        for (; *f >= '0' && *f <= '9'; f++)
            width = width * 10 + (*f - '0');
        size = read_size(&f);
        conversion = *f++;
        if (!conversion)
            break;
        /* These three take the input as it is, blanks included. */
        if (conversion != 'c' && conversion != '[' && conversion != 'n')
            skip_space(&in);
        /* %n needs no input, so it still works at the end. */
        if (in.c == EOF && conversion != 'n') {
            if (!converted)
                assigned = EOF;
            break;
        }
        /* Without a width %c takes one byte and the others up to 0x7FFF, the largest 16-bit int. */
        if (width <= 0)
            width = conversion == 'c' ? 1 : 0x7FFF;
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p': {
            unsigned long long v;
            int base = conversion == 'd' || conversion == 'u' ? 10
                       : conversion == 'i'                    ? 0
                       : conversion == 'o'                    ? 8
                                                              : 16;
            if (!read_integer(&in, width, base, &v))
                goto done;
            if (!suppress) {
                if (conversion == 'p') {
#ifdef _FAR_DATA
                    *va_arg(ap, void **) = (void *)(unsigned long)v;
#else
                    *va_arg(ap, void **) = (void *)(unsigned)v;
#endif
                } else {
                    store_integer(&ap, size, v);
                }
                assigned++;
            }
            break;
        }
        case 'c': {
            char *to = suppress ? 0 : va_arg(ap, char *);
            for (; width > 0 && in.c != EOF; width--) {
                if (to)
                    *to++ = (char)in.c;
                next(&in);
            }
            /* %5c needs all five bytes: fewer is a failure and not counted, although those read
               are already stored. No terminator is added. */
            if (width > 0)
                goto done;
            if (!suppress)
                assigned++;
            break;
        }
        case 's': {
            char *to = suppress ? 0 : va_arg(ap, char *);
            /* At least one byte is there, as blanks were skipped and EOF ruled out above. The
               width leaves out the terminator: %4s needs five bytes of room. */
            for (; width > 0 && in.c != EOF && !isspace(in.c); width--) {
                if (to)
                    *to++ = (char)in.c;
                next(&in);
            }
            if (to) {
                *to = '\0';
                assigned++;
            }
            break;
        }
        case '[': {
            unsigned char set[256];
            char *to = suppress ? 0 : va_arg(ap, char *);
            int n = 0;
            f = read_set(f, set);
            /* EOF must be tested first, since it is negative and would index before the set. */
            for (; width > 0 && in.c != EOF && set[in.c]; width--, n++) {
                if (to)
                    *to++ = (char)in.c;
                next(&in);
            }
            /* An empty match fails, and the target is left without a terminator. */
            if (n == 0)
                goto done;
            if (to) {
                *to = '\0';
                assigned++;
            }
            break;
        }
        case 'n':
            if (!suppress)
                store_integer(&ap, size, (unsigned long long)in.count);
            /* Skips the setting of converted: after only a %n, the end of input still returns EOF. */
            continue;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G': {
            char text[FLOAT_TEXT];
            unsigned char value[8];
            const char *end;
            /* Without the hook the scan stops here. The one test serves for __fp_narrow_hook too,
               because the same module sets both. */
            if (!read_float_text(&in, width, text) || !__fp_parse_hook)
                goto done;
            __fp_parse_hook(text, &end, value);
            if (!suppress) {
                /* l and L both store the eight bytes of a double; without a size the target is a
                   float. */
                if (size == 'l' || size == 'L')
                    memcpy(va_arg(ap, void *), value, 8);
                else
                    __fp_narrow_hook(value, va_arg(ap, void *));
                assigned++;
            }
            break;
        }
        default:
            goto done;
        }
        converted = 1;
    }
done:
    /* The look-ahead byte was read but not used, so it goes back for the next reader. */
    if (in.c != EOF)
        s->unget(s, in.c);
    return assigned;
}
