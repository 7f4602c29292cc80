/* Common definitions. */
#ifndef _STDDEF_H
#define _STDDEF_H

#include <_defs.h>
/* Defines a 16-bit pointer difference and a macro for member offsets. */
typedef int ptrdiff_t;

/* With the structure placed at address 0, the member's address is its offset; nothing is read. */
#define offsetof(type, member) ((size_t)(char *)&(((type *)0)->member))

#endif
