/* environ: the environment block copied to the heap at start-up (through
   the start-up table), so that its strings are ordinary data pointers. */
#include <stdlib.h>
#include <string.h>
#include "os.h"

char **environ;

/* Links the start-up table entry that calls __build_environ. */
extern char __environ_entry;
char *const __environ_keep = &__environ_entry;

void __build_environ(void)
{
    unsigned segment = __os_envseg();
    const char far *block;
    const char far *p;
    unsigned count = 0, i;
    union {
        const char far *p;
        unsigned w[2];
    } u;
    if (!segment)
        return;
    u.w[0] = 0;
    u.w[1] = segment;
    block = u.p;
    for (p = block; *p; p += _fstrlen(p) + 1)
        count++;
    environ = (char **)malloc((count + 1) * sizeof(char *));
    if (!environ)
        return;
    for (p = block, i = 0; i < count; i++, p += _fstrlen(p) + 1) {
        size_t n = _fstrlen(p) + 1;
        environ[i] = (char *)malloc(n);
        if (!environ[i])
            break;
        _fmemcpy(environ[i], p, n);
    }
    environ[i] = 0;
}
