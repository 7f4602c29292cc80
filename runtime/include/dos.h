/* The DOS interface: registers and software interrupts, far pointers, and
   the _dos_ calls. Functions return 0 on success or the DOS error code
   (and set errno), unless said otherwise. */
#ifndef _DOS_H
#define _DOS_H

#include <_call.h>
#include <_defs.h>

struct WORDREGS {
    unsigned int ax, bx, cx, dx, si, di, cflag, flags;
};
struct BYTEREGS {
    unsigned char al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
    struct WORDREGS x;
    struct BYTEREGS h;
};
struct SREGS {
    unsigned int es, cs, ss, ds;
};

int _KCDECL int86(int number, union REGS *in, union REGS *out);
int _KCDECL int86x(int number, union REGS *in, union REGS *out, struct SREGS *segments);
int _KCDECL intdos(union REGS *in, union REGS *out);
int _KCDECL intdosx(union REGS *in, union REGS *out, struct SREGS *segments);
void _KCDECL segread(struct SREGS *segments);

/* Far pointers from and to segment and offset. */
#define MK_FP(seg, off) ((void far *)(((unsigned long)(unsigned)(seg) << 16) | (unsigned)(off)))
#define FP_SEG(p) ((unsigned)((unsigned long)(void far *)(p) >> 16))
#define FP_OFF(p) ((unsigned)(unsigned long)(void far *)(p))

/* Interrupt handlers cannot be written in C here; the keyword is accepted
   (and ignored) so that declarations of saved vectors compile. */
#define interrupt
#define _interrupt

/* File attributes. */
#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID 0x08
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

/* Open modes of _dos_open. */
#define O_RDONLY 0
#define O_WRONLY 1
#define O_RDWR 2

struct find_t {
    char reserved[21];
    char attrib;
    unsigned wr_time;
    unsigned wr_date;
    long size;
    char name[13];
};

struct dosdate_t {
    unsigned char day;
    unsigned char month;
    unsigned int year;
    unsigned char dayofweek;
};

struct dostime_t {
    unsigned char hour;
    unsigned char minute;
    unsigned char second;
    unsigned char hsecond;
};

struct diskfree_t {
    unsigned total_clusters;
    unsigned avail_clusters;
    unsigned sectors_per_cluster;
    unsigned bytes_per_sector;
};

unsigned _KCDECL _dos_open(const char *name, unsigned mode, int *handle);
unsigned _KCDECL _dos_creat(const char *name, unsigned attributes, int *handle);
unsigned _KCDECL _dos_creatnew(const char *name, unsigned attributes, int *handle);
unsigned _KCDECL _dos_close(int handle);
unsigned _KCDECL _dos_read(int handle, void far *buffer, unsigned count, unsigned *done);
unsigned _KCDECL _dos_write(int handle, const void far *buffer, unsigned count, unsigned *done);
unsigned _KCDECL _dos_commit(int handle);
unsigned _KCDECL _dos_getfileattr(const char *name, unsigned *attributes);
unsigned _KCDECL _dos_setfileattr(const char *name, unsigned attributes);
unsigned _KCDECL _dos_getftime(int handle, unsigned *date, unsigned *time);
unsigned _KCDECL _dos_setftime(int handle, unsigned date, unsigned time);
unsigned _KCDECL _dos_findfirst(const char *pattern, unsigned attributes, struct find_t *found);
unsigned _KCDECL _dos_findnext(struct find_t *found);
void _KCDECL _dos_getdate(struct dosdate_t *date);
unsigned _KCDECL _dos_setdate(struct dosdate_t *date);
void _KCDECL _dos_gettime(struct dostime_t *time);
unsigned _KCDECL _dos_settime(struct dostime_t *time);
unsigned _KCDECL _dos_getdiskfree(unsigned drive, struct diskfree_t *info);
void _KCDECL _dos_getdrive(unsigned *drive);
void _KCDECL _dos_setdrive(unsigned drive, unsigned *drives);
unsigned _KCDECL _dos_allocmem(unsigned paragraphs, unsigned *segment);
unsigned _KCDECL _dos_freemem(unsigned segment);
unsigned _KCDECL _dos_setblock(unsigned paragraphs, unsigned segment, unsigned *largest);
void (far *_dos_getvect(unsigned number))();
void _KCDECL _dos_setvect(unsigned number, void (far *handler)());
void _KCDECL _dos_keep(unsigned status, unsigned paragraphs);

/* Waits: milliseconds (in steps of the 55 ms timer tick) and seconds. */
void _KCDECL delay(unsigned milliseconds);
void _KCDECL sleep(unsigned seconds);

/* The start-up's view of DOS. */
extern unsigned _psp;
extern unsigned char _osmajor, _osminor;

#endif
