/* Variable arguments of the test runtime: arguments lie above the last
   named parameter, each in a multiple of 2 bytes. */
#ifndef STDARG_H
#define STDARG_H
typedef char *va_list;
#define va_start(ap, last) ((ap) = (char *)&(last) + ((sizeof(last) + 1) & ~1))
#define va_arg(ap, type) (*(type *)(((ap) += ((sizeof(type) + 1) & ~1)) - ((sizeof(type) + 1) & ~1)))
#define va_end(ap) ((void)0)
#endif
