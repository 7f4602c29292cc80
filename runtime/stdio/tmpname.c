/* Names of temporary files: "TMP" and five digits, extension ".$$$", in
   the current directory. */
#include "streams.h"

char *__tmp_name(char *s, unsigned n)
{
    char *p = s + 8;
    int i;
    s[0] = 'T';
    s[1] = 'M';
    s[2] = 'P';
    for (i = 0; i < 5; i++) {
        *--p = (char)('0' + n % 10);
        n /= 10;
    }
    s[8] = '.';
    s[9] = s[10] = s[11] = '$';
    s[12] = '\0';
    return s;
}
