/* The streams fopen hands out, and the clean-up at exit once they are in
   use: every stream is written out and closed. */
#include "cleanup.h"
#include "streams.h"

FILE __files[__MORE_FILES];

void __close_all(void)
{
    int i;
    for (i = 0; i < __MORE_FILES; i++)
        if (__files[i]._flags)
            __stream_close(&__files[i]);
    __flush_std();
}

static int flush_files(void)
{
    int r = 0;
    int i;
    for (i = 0; i < __MORE_FILES; i++)
        if (__files[i]._flags && fflush(&__files[i]))
            r = EOF;
    return r;
}

/* The first stream fopen hands out installs the clean-up. */
FILE *__files_claim(void)
{
    int i;
    for (i = 0; i < __MORE_FILES; i++) {
        if (!__files[i]._flags) {
            __exit_streams = __close_all;
            __flush_files = flush_files;
            return &__files[i];
        }
    }
    return NULL;
}
