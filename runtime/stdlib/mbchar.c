/* Multibyte characters of the "C" locale: one byte each. */
#include <stdlib.h>

int mblen(const char *s, size_t n)
{
    /* A null s asks whether the encoding has shift states; 0 answers no. */
    if (!s)
        return 0;
    if (n == 0)
        return -1;
    return *s ? 1 : 0;
}

int mbtowc(wchar_t *wc, const char *s, size_t n)
{
    if (!s)
        return 0;
    if (n == 0)
        return -1;
    /* Through unsigned char, so that byte 0xE9 becomes 233 even where char is signed. */
    if (wc)
        *wc = (unsigned char)*s;
    return *s ? 1 : 0;
}

int wctomb(char *s, wchar_t wc)
{
    if (!s)
        return 0;
    if (wc > 255)
        return -1;
    *s = (char)wc;
    return 1;
}

size_t mbstowcs(wchar_t *wcs, const char *s, size_t n)
{
    size_t i;
    /* The count returned leaves out the terminator; when n runs out first, wcs gets no terminator. */
    for (i = 0; i < n; i++) {
        wcs[i] = (unsigned char)s[i];
        if (!s[i])
            break;
    }
    return i;
}

size_t wcstombs(char *s, const wchar_t *wcs, size_t n)
{
    size_t i;
    for (i = 0; i < n; i++) {
        /* A value above 255 has no single-byte form; the characters before it are already stored. */
        if (wcs[i] > 255)
            return (size_t)-1;
        s[i] = (char)wcs[i];
        if (!wcs[i])
            break;
    }
    return i;
}
