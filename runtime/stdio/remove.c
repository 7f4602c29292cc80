/*
 * Deletes a file by name, passing on the result of the system layer.
 */
#include <stdio.h>
#include "os.h"

int remove(const char *name)
{
    return __os_remove(name);
}
