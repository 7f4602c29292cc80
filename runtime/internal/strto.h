/* What strtol and its relatives share. */
#ifndef _STRTO_H
#define _STRTO_H

/* Skips the blanks and the sign of s (*negative tells it) and settles the
   base (0: by the prefix 0x or 0), skipping a 0x prefix; returns where the
   digits start, or 0 (errno EINVAL) for a base outside 2 to 36. */
const char *__strto_start(const char *s, int *base, int *negative);

#endif
