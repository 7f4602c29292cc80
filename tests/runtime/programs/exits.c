/* How a program ends, chosen by its first argument:
     atexit   33 registrations (the 33rd refused), run last first, then the
              buffered output is written out; exit status 7
     _exit    ends at once: buffered output is lost; status 9
     abort    a message on standard error; status 3
     assert   a failed assertion's message; status 3
     raise    signal handlers: a handler, SIG_IGN, then SIGFPE's default
     return   main's value is the exit status (200)
     stack    endless recursion stopped by the stack check; status 255
     jump     setjmp and longjmp across calls */
#include <assert.h>
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int order[40];
static int registered;

#define AT(n)                        \
    static void at##n(void)          \
    {                                \
        printf("%d ", n);            \
        if (n == 0)                  \
            printf("\n");            \
    }
AT(0) AT(1) AT(2) AT(3) AT(4) AT(5) AT(6) AT(7) AT(8) AT(9) AT(10) AT(11) AT(12) AT(13) AT(14) AT(15)
AT(16) AT(17) AT(18) AT(19) AT(20) AT(21) AT(22) AT(23) AT(24) AT(25) AT(26) AT(27) AT(28) AT(29) AT(30) AT(31)

static void (*const functions[32])(void) = {
    at0,  at1,  at2,  at3,  at4,  at5,  at6,  at7,  at8,  at9,  at10, at11, at12, at13, at14, at15,
    at16, at17, at18, at19, at20, at21, at22, at23, at24, at25, at26, at27, at28, at29, at30, at31,
};

static int handled;

static void on_signal(int sig)
{
    handled = sig;
}

static int depth(int n)
{
    char room[100];
    memset(room, n, sizeof room);
    return depth(n + 1) + room[n % 100];
}

static jmp_buf back;

static void deep(int n)
{
    if (n == 0)
        longjmp(back, 42);
    deep(n - 1);
}

int main(int argc, char **argv)
{
    const char *how = argc > 1 ? argv[1] : "";
    int i;
    (void)order;
    if (strcmp(how, "atexit") == 0) {
        for (i = 0; i < 32; i++)
            registered += atexit(functions[i]) == 0;
        printf("registered %d, 33rd %d\n", registered, atexit(at0));
        printf("buffered until exit ");
        exit(7);
    }
    if (strcmp(how, "_exit") == 0) {
        printf("lost");
        _exit(9);
    }
    if (strcmp(how, "abort") == 0) {
        printf("before abort\n");
        fflush(stdout);
        abort();
    }
    if (strcmp(how, "assert") == 0) {
        assert(argc == 2);
        assert(argc == 1);
    }
    if (strcmp(how, "raise") == 0) {
        printf("signal %d\n", signal(SIGINT, on_signal) == SIG_DFL);
        i = raise(SIGINT);
        printf("raise %d handled %d\n", i, handled);
        printf("again default %d\n", signal(SIGINT, SIG_IGN) == SIG_DFL);
        printf("ignored %d\n", raise(SIGINT));
        printf("bad %d\n", signal(99, on_signal) == SIG_ERR);
        fflush(stdout);
        raise(SIGFPE);
        printf("not reached\n");
    }
    if (strcmp(how, "stack") == 0)
        return depth(0);
    if (strcmp(how, "jump") == 0) {
        volatile int round = 0;
        int v = setjmp(back);
        printf("setjmp %d round %d\n", v, round);
        if (round++ < 2)
            deep(10 + round);
        printf("done\n");
        return 0;
    }
    return 200;
}
