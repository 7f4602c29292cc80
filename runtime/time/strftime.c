/* strftime in the "C" locale. */
#include <stdio.h>
#include <string.h>
#include <time.h>

/* Defined in asctime.c; the dimensions must match those there. */
extern const char __day_names[7][4];
extern const char __month_names[12][4];

static const char *const full_days[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
static const char *const full_months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};

/* The week of the year (00-53) with weeks starting on first_day. */
static int week(const struct tm *t, int first_day)
{
    /* Days before the first first_day are week 0. If January 1 is a Wednesday and weeks start on
       Sunday, it gives (0 + 7 - 3) / 7 = 0, and Sunday the 5th (4 + 7 - 0) / 7 = 1. */
    return (t->tm_yday + 7 - (t->tm_wday - first_day + 7) % 7) / 7;
}

/* Builds the output piece by piece, a literal character or one conversion at a time, and appends a
   piece only if it fits. Returns the length without the terminator, or 0 when size is too small; s
   then holds an unterminated part. */
size_t strftime(char *s, size_t size, const char *format, const struct tm *t)
{
    size_t n = 0;
    char piece[64];
    for (; *format; format++) {
        /* Conversions with constant text redirect this pointer; the others write into piece. */
        const char *text = piece;
        size_t length;
        if (*format != '%') {
            piece[0] = *format;
            piece[1] = '\0';
        } else {
            switch (*++format) {
            case 'a': text = __day_names[t->tm_wday % 7]; break;
            case 'A': text = full_days[t->tm_wday % 7]; break;
            case 'b': text = __month_names[t->tm_mon % 12]; break;
            case 'B': text = full_months[t->tm_mon % 12]; break;
            case 'c':
                sprintf(piece, "%.3s %.3s %2d %.2d:%.2d:%.2d %d", __day_names[t->tm_wday % 7],
                        __month_names[t->tm_mon % 12], t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec, 1900 + t->tm_year);
                break;
            case 'd': sprintf(piece, "%.2d", t->tm_mday); break;
            case 'H': sprintf(piece, "%.2d", t->tm_hour); break;
            /* Maps hours to 1-12: 0 gives 11 % 12 + 1 = 12, and 13 gives 24 % 12 + 1 = 1. */
            case 'I': sprintf(piece, "%.2d", (t->tm_hour + 11) % 12 + 1); break;
            case 'j': sprintf(piece, "%.3d", t->tm_yday + 1); break;
            case 'm': sprintf(piece, "%.2d", t->tm_mon + 1); break;
            case 'M': sprintf(piece, "%.2d", t->tm_min); break;
            case 'p': text = t->tm_hour < 12 ? "AM" : "PM"; break;
            case 'S': sprintf(piece, "%.2d", t->tm_sec); break;
            case 'U': sprintf(piece, "%.2d", week(t, 0)); break;
            case 'w': sprintf(piece, "%d", t->tm_wday); break;
            case 'W': sprintf(piece, "%.2d", week(t, 1)); break;
            case 'x': sprintf(piece, "%.2d/%.2d/%.2d", t->tm_mon + 1, t->tm_mday, (1900 + t->tm_year) % 100); break;
            case 'X': sprintf(piece, "%.2d:%.2d:%.2d", t->tm_hour, t->tm_min, t->tm_sec); break;
            case 'y': sprintf(piece, "%.2d", (1900 + t->tm_year) % 100); break;
            case 'Y': sprintf(piece, "%d", 1900 + t->tm_year); break;
            /* No time zone is known, so nothing is added. */
            case 'Z': text = ""; break;
            case '%': text = "%"; break;
            case '\0':
                /* A lone % ends the format: stepping back lets the loop's increment land on the
                   terminator again instead of running past it. */
                format--;
                text = "";
                break;
            /* An unknown conversion is copied unchanged, with its percent sign. */
            default:
                piece[0] = '%';
                piece[1] = *format;
                piece[2] = '\0';
                break;
            }
        }
        length = strlen(text);
        /* Equality fails too, as the terminator needs a byte: size 5 holds 4 characters. */
        if (n + length >= size)
            return 0;
        memcpy(s + n, text, length);
        n += length;
    }
    s[n] = '\0';
    return n;
}
