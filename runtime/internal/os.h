/* The operating-system layer under the C library. dos.klb implements it
   with DOS calls, nos.klb without any (see runtime/CONTRACT.md). Failing
   routines set errno and return -1 (0 where a segment is returned). */
#ifndef _OS_H
#define _OS_H

int __os_read(int handle, void *buffer, unsigned count);
int __os_write(int handle, const void *buffer, unsigned count);
int __os_open(const char *name, int access);
int __os_create(const char *name, int exclusive);
int __os_close(int handle);
long __os_seek(int handle, long offset, int whence);
int __os_remove(const char *name);
int __os_rename(const char *from, const char *to);
int __os_devinfo(int handle);
void __os_exit(int status);

/* The near heap: makes the memory of DGROUP up to offset top usable. */
int __os_grow(unsigned top);
/* Blocks of paragraphs for the far heap. */
unsigned __os_alloc(unsigned paragraphs);
int __os_free(unsigned segment);
int __os_resize(unsigned segment, unsigned paragraphs);

/* The local date and time; -1 when there is no clock. */
struct __os_time {
    int year, month, day, hour, minute, second, hundredths;
};
int __os_time(struct __os_time *t);
/* Timer ticks since midnight (about 18.2 a second), -1L without a timer. */
long __os_ticks(void);

/* The console: one key (echoed when asked), whether a key waits, one
   character out. */
int __os_getch(int echo);
int __os_kbhit(void);
void __os_putch(int c);

/* Runs a program with a command tail (a length byte, the text, CR); its
   exit code, or -1. */
int __os_exec(const char *path, const char *tail);
/* The segment of the environment block, 0 when there is none. */
unsigned __os_envseg(void);

/* Sets errno from a DOS error code and returns -1. */
int __os_fail(int dos_error);

/* Variables of the start-up. */
extern unsigned _psp;
extern unsigned char _osmajor, _osminor;
extern unsigned __heaptop;  /* the end of the near heap (above the stack) */

#endif
