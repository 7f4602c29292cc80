/* Error numbers. */
#ifndef _ERRNO_H
#define _ERRNO_H

/* Declares one shared error variable and its positive codes, whose numbers have gaps between them. */
extern int errno;

#define ENOENT 2
#define E2BIG 7
#define ENOEXEC 8
#define EBADF 9
#define ENOMEM 12
#define EACCES 13
#define EEXIST 17
#define EXDEV 18
#define EINVAL 22
#define EMFILE 24
#define ENOSPC 28
#define ESPIPE 29
#define EDOM 33
#define ERANGE 34

#endif
