/* Input and output: buffered streams over DOS handles. */
#ifndef _STDIO_H
#define _STDIO_H

#include <stdarg.h>

#include <_call.h>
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

int _KCDECL remove(const char *name);
int _KCDECL rename(const char *from, const char *to);
FILE *_KCDECL tmpfile(void);
char *_KCDECL tmpnam(char *s);

int _KCDECL fclose(FILE *stream);
int _KCDECL fflush(FILE *stream);
FILE *_KCDECL fopen(const char *name, const char *mode);
FILE *_KCDECL freopen(const char *name, const char *mode, FILE *stream);
void _KCDECL setbuf(FILE *stream, char *buffer);
int _KCDECL setvbuf(FILE *stream, char *buffer, int mode, size_t size);

int _KCDECL fprintf(FILE *stream, const char *format, ...);
int _KCDECL fscanf(FILE *stream, const char *format, ...);
int _KCDECL printf(const char *format, ...);
int _KCDECL scanf(const char *format, ...);
int _KCDECL sprintf(char *s, const char *format, ...);
int _KCDECL snprintf(char *s, size_t n, const char *format, ...);
int _KCDECL sscanf(const char *s, const char *format, ...);
int _KCDECL vfprintf(FILE *stream, const char *format, va_list ap);
int _KCDECL vprintf(const char *format, va_list ap);
int _KCDECL vsprintf(char *s, const char *format, va_list ap);
int _KCDECL vsnprintf(char *s, size_t n, const char *format, va_list ap);
int _KCDECL vfscanf(FILE *stream, const char *format, va_list ap);
int _KCDECL vscanf(const char *format, va_list ap);
int _KCDECL vsscanf(const char *s, const char *format, va_list ap);

int _KCDECL fgetc(FILE *stream);
char *_KCDECL fgets(char *s, int n, FILE *stream);
int _KCDECL fputc(int c, FILE *stream);
int _KCDECL fputs(const char *s, FILE *stream);
int _KCDECL getc(FILE *stream);
int _KCDECL getchar(void);
char *_KCDECL gets(char *s);
int _KCDECL putc(int c, FILE *stream);
int _KCDECL putchar(int c);
int _KCDECL puts(const char *s);
int _KCDECL ungetc(int c, FILE *stream);

size_t _KCDECL fread(void *data, size_t size, size_t count, FILE *stream);
size_t _KCDECL fwrite(const void *data, size_t size, size_t count, FILE *stream);

int _KCDECL fgetpos(FILE *stream, fpos_t *position);
int _KCDECL fseek(FILE *stream, long offset, int whence);
int _KCDECL fsetpos(FILE *stream, const fpos_t *position);
long _KCDECL ftell(FILE *stream);
void _KCDECL rewind(FILE *stream);

void _KCDECL clearerr(FILE *stream);
int _KCDECL feof(FILE *stream);
int _KCDECL ferror(FILE *stream);
void _KCDECL perror(const char *s);

int _KCDECL fileno(FILE *stream);
int _KCDECL fcloseall(void);
int _KCDECL flushall(void);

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
