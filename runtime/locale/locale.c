/* The one locale, "C". */
#include <limits.h>
#include <locale.h>
#include <string.h>

static char empty[] = "";
static char point[] = ".";
static char c_name[] = "C";

/* CHAR_MAX in a numeric member means the "C" locale leaves it unspecified. */
static struct lconv c_locale = {
    point, empty, empty, empty, empty, empty, empty, empty, empty, empty,
    CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX,
};

char *setlocale(int category, const char *locale)
{
    if (category < LC_ALL || category > LC_TIME)
        return 0;
    /* A null or empty name is accepted like "C" itself; other names leave the locale alone and
       return 0. */
    if (locale && *locale && strcmp(locale, "C") != 0)
        return 0;
    return c_name;
}

struct lconv *localeconv(void)
{
    return &c_locale;
}
