/* Integer types of fixed width, so that a program prints the same on the
   16-bit target and natively. */
#ifndef WIDTHS_H
#define WIDTHS_H
#ifdef _KC_VERSION
typedef int i16;
typedef unsigned u16;
typedef long i32;
typedef unsigned long u32;
#else
#include <stdint.h>
typedef int16_t i16;
typedef uint16_t u16;
typedef int32_t i32;
typedef uint32_t u32;
#endif
#endif
