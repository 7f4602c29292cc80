/* Widths pinned for programs built both for DOS (int 16 bits) and for the
   host: values stay inside 16-bit int and 32-bit long, and a generator
   gives the same sequence on both. */
#ifndef PINNED_H
#define PINNED_H

/* A 32-bit linear congruential generator. */
static unsigned long pinned_state = 12345UL;

static unsigned long next32(void)
{
    pinned_state = (pinned_state * 1103515245UL + 12345UL) & 0xFFFFFFFFUL;
    return pinned_state;
}

/* A value in [0, n). */
static unsigned next_below(unsigned n)
{
    return (unsigned)((next32() >> 8) % n);
}

/* A signed 16-bit value, biased toward small and extreme ones. */
static int next_int(void)
{
    unsigned long r = next32();
    switch ((r >> 4) & 3) {
    case 0:
        return (int)((r >> 8) % 21) - 10;
    case 1:
        return (r & 0x100) ? 32767 - (int)((r >> 9) % 3) : -32767 - (int)((r >> 9) % 2);
    default:
        return (int)(long)((r >> 8) & 0xFFFF) - 32768;
    }
}

/* A signed 32-bit value as a long. */
static long next_long(void)
{
    unsigned long r = next32();
    if ((r & 7) == 0)
        return (long)((r >> 8) % 2001) - 1000;
    if ((r & 7) == 1)
        return (r & 0x100) ? 2147483647L : -2147483647L - 1;
    return (long)(r ^ 0x80000000UL) - 2147483647L - 1;
}

#endif
