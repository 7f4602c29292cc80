/* Input and output: buffered streams over DOS handles. */
#ifndef _STDIO_H
#define _STDIO_H

#include <stdarg.h>

#include <_defs.h>

typedef long fpos_t;

/* A stream. The fields are the library's own (runtime/stdio/stream.inc
   gives their offsets to the assembly that uses them). */
typedef struct __stream {
    int _rcount;          /* bytes left to read in the buffer (0: refill) */
    int _wcount;          /* room left in the buffer (0: make room) */
    unsigned _size;       /* the buffer's size */
    unsigned _flags;
    int _handle;          /* the DOS handle */
    int _ungot;           /* a byte given back by ungetc, when flagged */
    int _saved;           /* _rcount while _ungot is pending */
    unsigned _tmpnum;     /* tmpfile: the number in its name, else 0 */
    unsigned char _one;   /* the buffer of an unbuffered stream */
    unsigned char _spare;
    unsigned char *_ptr;  /* the next byte of the buffer */
    unsigned char *_base; /* the buffer, or NULL until the first transfer */
} FILE;

#define BUFSIZ 512
#define EOF (-1)
#define FOPEN_MAX 20
#define FILENAME_MAX 80
#define L_tmpnam 13
#define TMP_MAX 65535U
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#define _IOFBF 0
#define _IOLBF 1
#define _IONBF 2

extern FILE __iob[3];
#define stdin (&__iob[0])
#define stdout (&__iob[1])
#define stderr (&__iob[2])

int remove(const char *name);
int rename(const char *from, const char *to);
FILE *tmpfile(void);
char *tmpnam(char *s);

int fclose(FILE *stream);
int fflush(FILE *stream);
FILE *fopen(const char *name, const char *mode);
FILE *freopen(const char *name, const char *mode, FILE *stream);
void setbuf(FILE *stream, char *buffer);
int setvbuf(FILE *stream, char *buffer, int mode, size_t size);

int fprintf(FILE *stream, const char *format, ...);
int fscanf(FILE *stream, const char *format, ...);
int printf(const char *format, ...);
int scanf(const char *format, ...);
int sprintf(char *s, const char *format, ...);
int snprintf(char *s, size_t n, const char *format, ...);
int sscanf(const char *s, const char *format, ...);
int vfprintf(FILE *stream, const char *format, va_list ap);
int vprintf(const char *format, va_list ap);
int vsprintf(char *s, const char *format, va_list ap);
int vsnprintf(char *s, size_t n, const char *format, va_list ap);
int vfscanf(FILE *stream, const char *format, va_list ap);
int vscanf(const char *format, va_list ap);
int vsscanf(const char *s, const char *format, va_list ap);

int fgetc(FILE *stream);
char *fgets(char *s, int n, FILE *stream);
int fputc(int c, FILE *stream);
int fputs(const char *s, FILE *stream);
int getc(FILE *stream);
int getchar(void);
char *gets(char *s);
int putc(int c, FILE *stream);
int putchar(int c);
int puts(const char *s);
int ungetc(int c, FILE *stream);

size_t fread(void *data, size_t size, size_t count, FILE *stream);
size_t fwrite(const void *data, size_t size, size_t count, FILE *stream);

int fgetpos(FILE *stream, fpos_t *position);
int fseek(FILE *stream, long offset, int whence);
int fsetpos(FILE *stream, const fpos_t *position);
long ftell(FILE *stream);
void rewind(FILE *stream);

void clearerr(FILE *stream);
int feof(FILE *stream);
int ferror(FILE *stream);
void perror(const char *s);

int fileno(FILE *stream);
int fcloseall(void);
int flushall(void);

#define _F_READ 0x0001    /* open for reading */
#define _F_WRITE 0x0002   /* open for writing */
#define _F_APPEND 0x0004  /* every write goes to the end */
#define _F_TEXT 0x0008    /* CR LF and Ctrl-Z translation */
#define _F_EOF 0x0010
#define _F_ERR 0x0020
#define _F_LINE 0x0040    /* flushed at each new line */
#define _F_NOBUF 0x0080   /* unbuffered */
#define _F_OWNBUF 0x0100  /* the buffer was allocated by the library */
#define _F_UNGOT 0x0200   /* _ungot holds a byte */
#define _F_DEVICE 0x0400  /* the handle is a device */
#define _F_SETUP 0x0800   /* buffering chosen */
#define _F_READING 0x1000 /* the buffer holds input */
#define _F_WRITING 0x2000 /* the buffer holds output */

#define getc(f) fgetc(f)
#define putc(c, f) fputc(c, f)
#define feof(f) ((f)->_flags & _F_EOF)
#define ferror(f) ((f)->_flags & _F_ERR)
#define fileno(f) ((f)->_handle)

#endif
