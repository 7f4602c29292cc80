#!/usr/bin/env python3
"""Expected outputs of the matrix programs from a compiler with the same data
model (16-bit int, 32-bit long, signed char): gcc for the AVR, run under
simavr. Writes NAME.out beside each NAME.c given (or all of them), or with
--check only compares. Needs the Debian packages gcc-avr, avr-libc, simavr.

    tests/kcc/backend/programs/oracle.py [--check] [NAME.c ...]

Programs print through printf with integer conversions only and end by
returning 0 from main; lines must not hold tabs (the simulator shows them as
dots). Programs that need 64-bit doubles, more memory than the AVR has or DOS
facilities are listed in NOT_AVR with where their expected output comes from.
"""
import os, re, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
NOT_AVR = {
    "floating.c": "native gcc (its output does not depend on the width of int)",
    "segments.c": "written by hand (objects larger than the AVR's memory)",
    "own-strcpy.c": "written by hand (gcc takes strcpy as its own even where the module defines it)",
}
PRELUDE = r'''
#include <avr/io.h>
#include <avr/sleep.h>
#include <avr/interrupt.h>
#include <stdio.h>
static int oracle_putchar(char c, FILE *s) { (void)s; while (!(UCSR0A & (1 << UDRE0))) ; UDR0 = c; return 0; }
static FILE oracle_out = FDEV_SETUP_STREAM(oracle_putchar, NULL, _FDEV_SETUP_WRITE);
int oracle_main();
int main(void) { int r; UCSR0B = (1 << TXEN0); stdout = &oracle_out; r = oracle_main(); printf("[exit %d]\n", r); cli(); sleep_cpu(); return 0; }
#define main oracle_main
#define far
#define near
#define _pascal
#define _stdcall
#define _fastcall
#define __fastcall
#define _cdecl
#define __cdecl
#define _far
#define _near
'''

def run_avr(source):
    with tempfile.TemporaryDirectory() as d:
        pre = os.path.join(d, "prelude.h")
        with open(pre, "w") as f:
            f.write(PRELUDE)
        elf = os.path.join(d, "t.elf")
        subprocess.run(["avr-gcc", "-mmcu=atmega2560", "-O1", "-fwrapv", "-w", "-include", pre, "-o", elf, source],
                       check=True)
        sim = subprocess.run(["simavr", "-m", "atmega2560", "-f", "16000000", elf], capture_output=True, text=True,
                             errors="replace", timeout=120)
    text = re.sub(r"\x1b\[[0-9;]*m", "", sim.stdout + sim.stderr)
    lines = []
    for line in text.splitlines():
        if line.startswith("[exit "):
            if line != "[exit 0].":
                sys.exit(f"{source}: main returned {line}")
            return "".join(l + "\n" for l in lines)
        if line.endswith("."):
            lines.append(line[:-1])
    sys.exit(f"{source}: no end line from the simulator")

def main():
    args = sys.argv[1:]
    check = "--check" in args
    names = [a for a in args if a != "--check"] or sorted(f for f in os.listdir(HERE) if f.endswith(".c"))
    bad = 0
    for name in names:
        base = os.path.basename(name)
        if base in NOT_AVR:
            continue
        out = run_avr(os.path.join(HERE, base))
        path = os.path.join(HERE, base[:-2] + ".out")
        if check:
            old = open(path).read() if os.path.exists(path) else None
            if old != out:
                print(f"{base}: differs from the oracle")
                bad += 1
        else:
            with open(path, "w") as f:
                f.write(out)
    sys.exit(1 if bad else 0)

if __name__ == "__main__":
    main()
