/*
 * Renames a file, passing on the result of the system layer.
 */
#include <stdio.h>
#include "os.h"

int rename(const char *from, const char *to)
{
    return __os_rename(from, to);
}
