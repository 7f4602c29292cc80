/* Handles without DOS: 0 reads the console, 1 and 2 write it (both are
   devices); there are no files. */
#include <errno.h>
#include "nos.h"
#include "os.h"

int __os_read(int handle, void *buffer, unsigned count)
{
    int c;
    /* Only handle 0 can be read; 1 and 2 are refused here although __os_devinfo knows them. */
    if (handle != 0) {
        errno = EBADF;
        return -1;
    }
    if (count == 0)
        return 0;
    c = _nos_getch();
    /* The end of input is a count of 0, not an error, so errno stays as it was. */
    if (c < 0)
        return 0;
    *(unsigned char *)buffer = (unsigned char)c;
    /* One byte a call, however large count is; callers must accept short reads. */
    return 1;
}

int __os_write(int handle, const void *buffer, unsigned count)
{
    const unsigned char *p = (const unsigned char *)buffer;
    unsigned i;
    if (handle != 1 && handle != 2) {
        errno = EBADF;
        return -1;
    }
    for (i = 0; i < count; i++)
        _nos_putch(p[i]);
    return (int)count;
}

int __os_devinfo(int handle)
{
    if (handle < 0 || handle > 2) {
        errno = EBADF;
        return -1;
    }
    return 0x80;
}

int __os_close(int handle)
{
    if (handle < 0 || handle > 2) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

long __os_seek(int handle, long offset, int whence)
{
    (void)handle;
    (void)offset;
    (void)whence;
    /* Every handle fails alike, since a console has no position. */
    errno = ESPIPE;
    return -1L;
}
