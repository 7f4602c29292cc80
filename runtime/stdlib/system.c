/* Runs a command through the command interpreter named by COMSPEC;
   system(NULL) tells whether there is one. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include "os.h"

int system(const char *command)
{
    char tail[128];
    const char *shell = getenv("COMSPEC");
    size_t n;
    if (!command)
        return shell != 0;
    if (!shell) {
        errno = ENOENT;
        return -1;
    }
    n = strlen(command);
    if (n > 122) {
        errno = E2BIG;
        return -1;
    }
    memcpy(tail + 1, " /c ", 4);
    memcpy(tail + 5, command, n);
    tail[0] = (char)(n + 4);
    tail[n + 5] = '\r';
    return __os_exec(shell, tail);
}
