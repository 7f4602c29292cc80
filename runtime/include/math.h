/* Mathematics on doubles. */
#ifndef _MATH_H
#define _MATH_H

#include <_call.h>

/* Declares the functions on double. HUGE_VAL reads a library object instead of being a literal, so
   it cannot initialize a static variable. */
extern const double __huge_val;
#define HUGE_VAL __huge_val

double _KCDECL acos(double x);
double _KCDECL asin(double x);
double _KCDECL atan(double x);
double _KCDECL atan2(double y, double x);
double _KCDECL cos(double x);
double _KCDECL sin(double x);
double _KCDECL tan(double x);
double _KCDECL cosh(double x);
double _KCDECL sinh(double x);
double _KCDECL tanh(double x);
double _KCDECL exp(double x);
/* Splits x into a fraction in [0.5, 1) and a power of two, which ldexp joins again: 8.0 gives 0.5
   and 4. */
double _KCDECL frexp(double x, int *exponent);
double _KCDECL ldexp(double x, int exponent);
double _KCDECL log(double x);
double _KCDECL log10(double x);
double _KCDECL modf(double x, double *integral);
double _KCDECL pow(double x, double y);
double _KCDECL sqrt(double x);
double _KCDECL ceil(double x);
double _KCDECL fabs(double x);
double _KCDECL floor(double x);
/* The result takes the sign of x: fmod(-7, 3) is -1. */
double _KCDECL fmod(double x, double y);

#endif
