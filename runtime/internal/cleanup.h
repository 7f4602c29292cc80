/* Hooks set on first use, so that exit and fflush(NULL) reach only what a
   program links. */
#ifndef _CLEANUP_H
#define _CLEANUP_H

/* Run by exit: the atexit functions, then the streams' clean-up. */
extern void (*__exit_atexit)(void);
extern void (*__exit_streams)(void);
/* Run by fflush(NULL) for the streams of fopen. */
extern int (*__flush_files)(void);

#endif
