/*
 * Tests for punctuation: visible characters that are neither letters nor digits.
 */
#include <ctype.h>

#undef ispunct
int ispunct(int c)
{
    return __isctype(c, _C_PUNCT) != 0;
}
