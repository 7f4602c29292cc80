#!/usr/bin/env python3
"""Expected outputs of the C99 programs: each built natively by gcc -std=c99
(strings in Shift-JIS, as kcc writes them) and run. Writes NAME.out beside
each NAME.c given (or all of them), or with --check only compares. The
programs keep to widths.h where a width matters, so that the native output
is the one of the 16-bit target.

    tests/kcc/c99/programs/oracle.py [--check] [NAME.c ...]
"""
import os, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RUNTIME = os.path.join(HERE, "..", "..", "..", "..", "runtime", "include")

def native_output(source):
    with tempfile.TemporaryDirectory() as d:
        exe = os.path.join(d, "program")
        subprocess.run(["gcc", "-std=c99", "-w", "-fexec-charset=CP932", "-I", HERE, "-I", RUNTIME, "-o", exe,
                        source], check=True)
        run = subprocess.run([exe], capture_output=True, timeout=60)
    if run.returncode != 0:
        sys.exit(f"{source}: exit status {run.returncode}")
    return run.stdout

def main():
    args = sys.argv[1:]
    check = "--check" in args
    names = [a for a in args if a != "--check"] or sorted(f for f in os.listdir(HERE) if f.endswith(".c"))
    bad = 0
    for name in names:
        base = os.path.basename(name)
        out = native_output(os.path.join(HERE, base))
        path = os.path.join(HERE, base[:-2] + ".out")
        if check:
            old = open(path, "rb").read() if os.path.exists(path) else None
            if old != out:
                print(f"{base}: differs from the native build")
                bad += 1
        else:
            with open(path, "wb") as f:
                f.write(out)
    sys.exit(1 if bad else 0)

if __name__ == "__main__":
    main()
