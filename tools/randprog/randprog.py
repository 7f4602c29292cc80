#!/usr/bin/env python3
"""Writes a random self-checking C program for a 16-bit int, 32-bit long
target: its checks hash values into a checksum that main compares with the
one this generator computed by running the program on the host.

    randprog.py SEED [-o FILE.c] [--trace FILE] [--off FEATURE,...] [--narrow-double]

The program prints "checksum HASH COUNT" and "ok" and returns 0 when every
check agrees; else "FAIL ..." and returns 1. Compiled with TRACE defined it
also prints each check's number and value, which --trace writes as the
generator expects them. Features that --off can remove: see Features.NAMES
in cgen/progen.py."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from cgen import ctypes16  # noqa: E402
from cgen.emit import to_c  # noqa: E402
from cgen.progen import Features, generate  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("seed")
    ap.add_argument("-o", "--output", help="the C file (default: standard output)")
    ap.add_argument("--trace", help="file for the expected trace lines")
    ap.add_argument("--off", default="", help="features to leave out, separated by commas")
    ap.add_argument("--narrow-double", action="store_true",
                    help="doubles hold only float values (for an oracle whose double has 32 bits)")
    args = ap.parse_args()
    off = [f for f in args.off.split(",") if f]
    unknown = [f for f in off if f not in Features.NAMES]
    if unknown:
        ap.error("unknown feature: " + ", ".join(unknown))
    if args.narrow_double:
        ctypes16.narrow_double()
    program = generate(args.seed, Features(off))
    text = to_c(program)
    if args.output:
        write_new(args.output, text)
    else:
        sys.stdout.write(text)
    if args.trace:
        write_new(args.trace, "".join("%d %x\n" % (i, v) for i, v in program.trace))


def write_new(path, text):
    """Writes through a temporary file, so a failed run leaves no partial
    output and parallel runs never see half a file."""
    tmp = "%s.tmp%d" % (path, os.getpid())
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
