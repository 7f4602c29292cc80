/* Buffering of a stream at its first transfer: standard input and output
   get static buffers (standard output flushed at each new line when it is
   a device), standard error and streams without a buffer get none. */
#include "cleanup.h"
#include "os.h"
#include "streams.h"

unsigned char __stdin_buffer[BUFSIZ];
unsigned char __stdout_buffer[BUFSIZ];

void __stream_setup(FILE *f)
{
    int info = __os_devinfo(f->_handle);
    f->_flags |= _F_SETUP;
    if (info != -1 && (info & 0x80))
        f->_flags |= _F_DEVICE;
    if (!f->_base) {
        if (f == stdin) {
            f->_base = __stdin_buffer;
            f->_size = BUFSIZ;
        } else if (f == stdout && !(f->_flags & _F_NOBUF)) {
            f->_base = __stdout_buffer;
            f->_size = BUFSIZ;
            if (f->_flags & _F_DEVICE)
                f->_flags |= _F_LINE;
        } else {
            f->_flags |= _F_NOBUF;
        }
    }
    if (f->_flags & _F_NOBUF) {
        f->_base = &f->_one;
        f->_size = 1;
    }
    f->_ptr = f->_base;
    if (!__exit_streams)
        __exit_streams = __flush_std;
}
