/* String literals and character arrays: escapes, embedded zeros, Shift-JIS
   pairs and lone lead bytes (a lead byte before a quote or a line feed is
   no pair), concatenation, long literals that the assembly text wraps, and
   arrays initialised from strings in static and automatic storage. */
#include <stdio.h>

char pairs[] = "\x82\xa0\x83\x41";
char lone[] = "\x82\n\x82\"\x82";
char escapes[] = "tab\there\\\'\"\a\b\f\v\r\n\0after";
char joined[] = "con" "cat" "enated";
char fixed[4] = "abcd";
char longer[] = "0123456789012345678901234567890123456789012345678901234567890123456789"
                "0123456789012345678901234567890123456789\x01\x02\x03\x04\x05\x06\x07\x08\x09";
const char *pointers[] = {"one", "two", "three"};

void dump(const char *name, const char *s, int n)
{
    int i, sum = 0;
    printf("%s:", name);
    for (i = 0; i < n; i++) {
        printf(" %x", (unsigned char)s[i]);
        sum += (unsigned char)s[i];
    }
    printf(" = %d\n", sum);
}

int main(void)
{
    char local[] = "local\x81\x40";
    char part[8] = "ab";
    int i, total = 0;
    dump("pairs", pairs, sizeof pairs);
    dump("lone", lone, sizeof lone);
    dump("escapes", escapes, sizeof escapes);
    dump("joined", joined, sizeof joined);
    dump("fixed", fixed, 4);
    dump("local", local, sizeof local);
    dump("part", part, sizeof part);
    for (i = 0; i < (int)sizeof longer; i++)
        total += longer[i] * (i % 7 + 1);
    printf("%d %d\n", (int)sizeof longer, total);
    printf("%s %s %s %c\n", pointers[0], pointers[1], pointers[2], "xyz"[1]);
    return 0;
}
