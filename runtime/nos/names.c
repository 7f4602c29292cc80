/* Named files do not exist without DOS. */
#include <errno.h>
#include "os.h"

static int no_file(void)
{
    /* Shared by the routines that need an existing file: to them each name is simply missing. */
    errno = ENOENT;
    return -1;
}

int __os_open(const char *name, int access)
{
    (void)name;
    (void)access;
    return no_file();
}

int __os_create(const char *name, int exclusive)
{
    (void)name;
    (void)exclusive;
    /* A missing name is no obstacle to creating one, so the refusal is EACCES instead of ENOENT. */
    errno = EACCES;
    return -1;
}

int __os_remove(const char *name)
{
    (void)name;
    return no_file();
}

int __os_rename(const char *from, const char *to)
{
    (void)from;
    (void)to;
    return no_file();
}

int __os_exec(const char *path, const char *tail)
{
    (void)path;
    (void)tail;
    return no_file();
}

unsigned __os_envseg(void)
{
    return 0;
}
