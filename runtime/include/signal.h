/* Signals: SIGINT comes from Ctrl-C; the others only from raise (SIGABRT
   also from abort). */
#ifndef _SIGNAL_H
#define _SIGNAL_H

#include <_call.h>

typedef int sig_atomic_t;

#define SIGINT 2
#define SIGILL 4
#define SIGABRT 6
#define SIGFPE 8
#define SIGSEGV 11
#define SIGTERM 15

#define SIG_DFL ((void (_KCDECL *)(int))0)
#define SIG_IGN ((void (_KCDECL *)(int))1)
#define SIG_ERR ((void (_KCDECL *)(int))-1)

void (_KCDECL *_KCDECL signal(int sig, void (_KCDECL *handler)(int)))(int);
int _KCDECL raise(int sig);

#endif
