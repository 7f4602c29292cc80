/* Character classes of the "C" locale, by table. */
#ifndef _CTYPE_H
#define _CTYPE_H

#include <_call.h>

/* Classifies a character with one table lookup: each class is a bit, and a test masks the
   character's entry with the bits it accepts. The result is the masked bits, not 1: isdigit gives
   4 for a digit. The macros hide the functions of the same names, which (isdigit)(c) still
   reaches. */
#define _C_UPPER 0x01
#define _C_LOWER 0x02
#define _C_DIGIT 0x04
#define _C_SPACE 0x08
#define _C_PUNCT 0x10
#define _C_CNTRL 0x20
#define _C_XDIGIT 0x40
/* isprint tests this bit but isspace does not, so a printable blank needs _C_SPACE as well. */
#define _C_BLANK 0x80

/* Indexed by the character + 1, so that EOF (-1) has an entry. */
extern const unsigned char __ctype[257];

int _KCDECL isalnum(int c);
int _KCDECL isalpha(int c);
int _KCDECL iscntrl(int c);
int _KCDECL isdigit(int c);
int _KCDECL isgraph(int c);
int _KCDECL islower(int c);
int _KCDECL isprint(int c);
int _KCDECL ispunct(int c);
int _KCDECL isspace(int c);
int _KCDECL isupper(int c);
int _KCDECL isxdigit(int c);
int _KCDECL tolower(int c);
int _KCDECL toupper(int c);

/* The argument must lie in -1 to 255, and plain char is signed here, so cast a char to unsigned
   char first. 'A' (65) reads entry 66. */
#define __isctype(c, m) (__ctype[(int)(c) + 1] & (m))
#define isalnum(c) __isctype(c, _C_UPPER | _C_LOWER | _C_DIGIT)
#define isalpha(c) __isctype(c, _C_UPPER | _C_LOWER)
#define iscntrl(c) __isctype(c, _C_CNTRL)
#define isdigit(c) __isctype(c, _C_DIGIT)
#define isgraph(c) __isctype(c, _C_UPPER | _C_LOWER | _C_DIGIT | _C_PUNCT)
#define islower(c) __isctype(c, _C_LOWER)
#define isprint(c) __isctype(c, _C_UPPER | _C_LOWER | _C_DIGIT | _C_PUNCT | _C_BLANK)
#define ispunct(c) __isctype(c, _C_PUNCT)
#define isspace(c) __isctype(c, _C_SPACE)
#define isupper(c) __isctype(c, _C_UPPER)
#define isxdigit(c) __isctype(c, _C_XDIGIT)

#endif
