/* Signals: a handler per signal; SIGINT's is also reached from Ctrl-C
   through the start-up's hook. A handler is reset to SIG_DFL before it is
   called. The default action of SIGINT ends the program through exit;
   that of the others writes a message and ends it at once. */
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include "os.h"

#define SIGNALS 16

typedef void (*handler_fn)(int);

static handler_fn handlers[SIGNALS];

/* The start-up's Ctrl-C handler calls this when set. */
extern void (*__sigint_hook)(void);

static void on_ctrl_c(void)
{
    raise(SIGINT);
}

static void message(const char *text)
{
    __os_write(2, text, strlen(text));
}

handler_fn signal(int sig, handler_fn handler)
{
    handler_fn old;
    if (sig <= 0 || sig >= SIGNALS)
        return SIG_ERR;
    old = handlers[sig];
    handlers[sig] = handler;
    if (sig == SIGINT)
        __sigint_hook = on_ctrl_c;
    return old;
}

int raise(int sig)
{
    handler_fn h;
    if (sig <= 0 || sig >= SIGNALS)
        return -1;
    h = handlers[sig];
    if (h == SIG_IGN)
        return 0;
    if (h != SIG_DFL) {
        handlers[sig] = SIG_DFL;
        h(sig);
        return 0;
    }
    switch (sig) {
    case SIGINT:
        exit(3);
    case SIGABRT:
        message("Abnormal program termination\r\n");
        break;
    case SIGFPE:
        message("Floating point error\r\n");
        break;
    default:
        message("Program terminated by a signal\r\n");
        break;
    }
    _exit(3);
    return 0;
}
