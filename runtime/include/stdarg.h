/* Variable arguments: each argument lies above the one before it and takes
   a multiple of 2 bytes. */
#ifndef _STDARG_H
#define _STDARG_H

typedef char *va_list;

#define __va_size(type) ((sizeof(type) + 1) & ~1)
#define va_start(ap, last) ((ap) = (char *)&(last) + __va_size(last))
#define va_arg(ap, type) (*(type *)(((ap) += __va_size(type)) - __va_size(type)))
#define va_end(ap) ((void)0)

#endif
