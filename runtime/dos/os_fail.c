/* DOS error codes as errno values. */
#include <errno.h>
#include "os.h"

/* Indexed by DOS error codes 0 to 18; for example 2, file not found, gives ENOENT. */
static const unsigned char errors[] = {
    0,      EINVAL, ENOENT, ENOENT, EMFILE, EACCES, EBADF,  ENOMEM,
    ENOMEM, ENOMEM, E2BIG,  ENOEXEC, EACCES, EINVAL, EINVAL, ENOENT,
    EACCES, EXDEV,  ENOENT,
};

/* Code 0x50, file exists, lies beyond the table and is tested apart. Codes without an entry become
   EACCES. */
int __os_fail(int dos_error)
{
    if (dos_error == 0x50)
        errno = EEXIST;
    else if (dos_error > 0 && dos_error < (int)sizeof(errors))
        errno = errors[dos_error];
    else
        errno = EACCES;
    return -1;
}
