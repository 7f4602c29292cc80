/* A write that does not fit on the disk: fwrite or fflush report the
   error, errno is ENOSPC, fclose reports it too; nothing hangs. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

int main(void)
{
    static char block[1000];
    FILE *f = fopen("BIG.DAT", "wb");
    int i, failed = -1;
    memset(block, 'x', sizeof block);
    for (i = 0; i < 20 && failed < 0; i++) {
        if (fwrite(block, 1, sizeof block, f) != sizeof block || fflush(f) != 0)
            failed = i;
    }
    printf("failed at %d, error %d, ENOSPC %d\n", failed, ferror(f) != 0, errno == ENOSPC);
    printf("close %d\n", fclose(f));
    return 0;
}
