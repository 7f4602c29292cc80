/* dostimer PROGRAM [ARG...]: runs the program through the command
   interpreter and prints, after its output, the time it took in the
   machine's own clock, as a line "dostimer: N" with N in counts of the
   timer chip (1,193,182 a second). The exit code is the interpreter's.

   The clock is the BIOS tick count (0040:006C, one tick per 65,536 counts)
   with the position inside the tick read from the timer's channel 0,
   which is set to count down linearly (mode 2) for the run and put back
   to its square wave (mode 3) afterwards. */
#include <conio.h>
#include <dos.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define TIMER_CONTROL 0x43
#define TIMER_CHANNEL0 0x40
#define TICKS_PER_DAY 0x1800B0UL

struct moment {
    unsigned long ticks;
    unsigned position; /* counts since the tick began */
};

static void set_channel0(int mode)
{
    outp(TIMER_CONTROL, 0x30 | (mode << 1)); /* channel 0, low then high byte */
    outp(TIMER_CHANNEL0, 0);                 /* a period of 65,536 counts */
    outp(TIMER_CHANNEL0, 0);
}

/* Reads the tick count on both sides of the counter, so that a tick that
   ends in between is seen and the reading taken again. */
static void now(struct moment *m)
{
    volatile unsigned long far *ticks = (volatile unsigned long far *)MK_FP(0x40, 0x6C);
    unsigned long before;
    unsigned low, high;
    do {
        before = *ticks;
        outp(TIMER_CONTROL, 0x00); /* latch channel 0 */
        low = inp(TIMER_CHANNEL0);
        high = inp(TIMER_CHANNEL0);
    } while (*ticks != before);
    m->ticks = before;
    m->position = (unsigned)(0u - ((high << 8) | low));
}

int main(int argc, char **argv)
{
    char command[128];
    struct moment start, end;
    unsigned long ticks;
    int i, status;
    command[0] = 0;
    if (argc < 2) {
        fputs("usage: dostimer PROGRAM [ARG...]\n", stderr);
        return 125;
    }
    for (i = 1; i < argc; i++) {
        if (strlen(command) + strlen(argv[i]) + 2 > sizeof command) {
            fputs("dostimer: the command is too long\n", stderr);
            return 125;
        }
        if (i > 1)
            strcat(command, " ");
        strcat(command, argv[i]);
    }
    set_channel0(2);
    now(&start);
    status = system(command);
    now(&end);
    set_channel0(3);
    ticks = end.ticks - start.ticks;
    if (end.ticks < start.ticks)
        ticks += TICKS_PER_DAY; /* past midnight */
    printf("dostimer: %lu\n", ticks * 65536UL + end.position - start.position);
    return status;
}
