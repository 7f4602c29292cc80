/* The engines of the printf and scanf families. */
#ifndef _FORMAT_H
#define _FORMAT_H

#include <stdarg.h>
#include <stdio.h>

/* Where formatted output goes: write takes n bytes and returns how many it
   took; count is what printf returns (every byte produced, even those a
   full snprintf buffer drops). */
struct __printer {
    size_t (*write)(struct __printer *p, const char *data, size_t n);
    int count;
    int failed;
    FILE *stream;   /* for the stream printer */
    char *buffer;   /* for the string printers */
    size_t room;
};

int __print(struct __printer *p, const char *format, va_list ap);
size_t __print_to_stream(struct __printer *p, const char *data, size_t n);
size_t __print_to_string(struct __printer *p, const char *data, size_t n);

/* Where formatted input comes from: get returns the next byte or EOF,
   unget gives the last one back. */
struct __scanner {
    int (*get)(struct __scanner *s);
    void (*unget)(struct __scanner *s, int c);
    FILE *stream;
    const char *string;
};

int __scan(struct __scanner *s, const char *format, va_list ap);
int __scan_stream_get(struct __scanner *s);
void __scan_stream_unget(struct __scanner *s, int c);

#endif
