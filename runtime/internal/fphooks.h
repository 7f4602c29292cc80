/* The floating-point conversions as printf and scanf reach them: through
   hooks that the __fltused module (in fpu.klb and emul.klb) sets at start-up,
   so that a program without floating point links none of it. */
#ifndef _FPHOOKS_H
#define _FPHOOKS_H

/* Writes |*(const double *)value| for conversion e, E, f, g or G. */
int __fp_format(char *buf, int size, const void *value, int conversion, int precision, int alternate);
/* Reads a floating constant as strtod does into *(double *)result. */
int __fp_parse(const char *s, const char **end, void *result);
/* Stores the double at from as a float at to. */
void __fp_narrow(const void *from, void *to);

extern int (*__fp_format_hook)(char *, int, const void *, int, int, int);
extern int (*__fp_parse_hook)(const char *, const char **, void *);
extern void (*__fp_narrow_hook)(const void *, void *);

#endif
