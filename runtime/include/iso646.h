/* Alternative spellings of operators. */
#ifndef _ISO646_H
#define _ISO646_H
/* Plain token replacement before parsing, so none of these words can name a variable. */
#define and &&
#define and_eq &=
#define bitand &
#define bitor |
#define compl ~
#define not !
#define not_eq !=
#define or ||
#define or_eq |=
#define xor ^
#define xor_eq ^=
#endif
