/* Definitions that several standard headers share. */
#ifndef __DEFS_H
#define __DEFS_H

typedef unsigned int size_t;
typedef unsigned short wchar_t;

/* A null pointer constant of the size of a data pointer, so that it also
   passes right through "...". */
#ifdef _FAR_DATA
#define NULL 0L
#else
#define NULL 0
#endif

#endif
