/* The inside of the streams of <stdio.h>. */
#ifndef _STREAMS_H
#define _STREAMS_H

#include <stdio.h>

/* The streams fopen hands out, after the three standard ones. */
#define __MORE_FILES (FOPEN_MAX - 3)
extern FILE __files[__MORE_FILES];

/* Chooses the buffering of a stream at its first transfer. */
void __stream_setup(FILE *f);
/* Writes out what is buffered; 0, or EOF on an error. */
int __stream_flush(FILE *f);
/* Ends reading: the handle goes back to the position of the next byte
   that was not yet read, and the buffer is emptied. */
int __stream_unread(FILE *f);
/* __stream_unread, set by the code that starts reading, so that the
   output path ends a run of reads without linking the input path. */
extern int (*__unread_hook)(FILE *f);
/* Moves an append stream to its end; set by fopen for such streams, run
   when a run of writes begins. */
extern int (*__append_hook)(FILE *f);
/* Begins (or goes on with) a run of reads: the buffering chosen, pending
   output written out; 0, or EOF. */
int __stream_start_reading(FILE *f);
/* The slow paths of fputc and fgetc. */
int __stream_put(int c, FILE *f);
int __stream_get(FILE *f);
/* Writes n bytes as fputc would; the count written. */
size_t __stream_write(const char *data, size_t n, FILE *f);
/* Closes a stream; 0, or EOF. */
int __stream_close(FILE *f);
/* Parses an fopen mode into stream flags, with __MODE_CREATE for "w"; 0
   when it is not a mode. */
#define __MODE_CREATE 0x8000
unsigned __stream_mode(const char *mode);
/* Opens name for a stream with the flags of __stream_mode; the handle, or
   -1. */
int __stream_open(const char *name, unsigned flags);
/* Makes the buffer of a stream opened by fopen. */
void __stream_buffer(FILE *f);
/* Opens name with mode into the free FILE f; f, or NULL. */
FILE *__stream_init(FILE *f, const char *name, const char *mode);

/* Run at exit: flushes the standard streams, or every stream once fopen
   is linked. */
void __flush_std(void);
void __close_all(void);

/* The buffers of standard input and output. */
extern unsigned char __stdin_buffer[BUFSIZ];
extern unsigned char __stdout_buffer[BUFSIZ];

/* A free FILE for fopen (installing the clean-up of such streams), or
   NULL. */
FILE *__files_claim(void);

/* Makes the name of temporary file number n. */
char *__tmp_name(char *s, unsigned n);

#endif
