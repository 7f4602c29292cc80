/* Character classes of the "C" locale, by table. */
#ifndef _CTYPE_H
#define _CTYPE_H

#define _C_UPPER 0x01
#define _C_LOWER 0x02
#define _C_DIGIT 0x04
#define _C_SPACE 0x08
#define _C_PUNCT 0x10
#define _C_CNTRL 0x20
#define _C_XDIGIT 0x40
#define _C_BLANK 0x80

/* Indexed by the character + 1, so that EOF (-1) has an entry. */
extern const unsigned char __ctype[257];

int isalnum(int c);
int isalpha(int c);
int iscntrl(int c);
int isdigit(int c);
int isgraph(int c);
int islower(int c);
int isprint(int c);
int ispunct(int c);
int isspace(int c);
int isupper(int c);
int isxdigit(int c);
int tolower(int c);
int toupper(int c);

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
