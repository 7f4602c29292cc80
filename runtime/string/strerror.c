/*
 * Turns an error number into fixed text by a linear search through a table, with one common text
 * for numbers not listed.
 */
#include <errno.h>
#include <string.h>

static const struct {
    int number;
    const char *text;
} messages[] = {
    {0, "No error"},
    {ENOENT, "No such file or directory"},
    {E2BIG, "Argument list too long"},
    {ENOEXEC, "Exec format error"},
    {EBADF, "Bad file number"},
    {ENOMEM, "Not enough memory"},
    {EACCES, "Permission denied"},
    {EEXIST, "File exists"},
    {EXDEV, "Cross-device link"},
    {EINVAL, "Invalid argument"},
    {EMFILE, "Too many open files"},
    {ENOSPC, "No space left on device"},
    {ESPIPE, "Illegal seek"},
    {EDOM, "Math argument out of domain"},
    {ERANGE, "Result too large"},
};

char *strerror(int error)
{
    unsigned i;
    /* The bound follows the table's size, so a new entry needs no other change. */
    for (i = 0; i < sizeof messages / sizeof messages[0]; i++)
        if (messages[i].number == error)
            return (char *)messages[i].text;
    /* The cast only drops const: callers get a shared constant and must not write to it. */
    return (char *)"Unknown error";
}
