#!/usr/bin/env python3
"""Checks the generator of tools/randprog against another compiler: each
program, made with doubles that hold only float values, is built by gcc for
the AVR (16-bit int, 32-bit long, 32-bit double) and run under simavr; it
must print "ok", which says that the checksum the generator computed on the
host is the one C gives.

    tests/random/check_generator.py [--seeds 1-100] [-j 8] [--keep DIR]

A program that avr-gcc cannot build (it sometimes runs out of registers) is
counted apart and does not fail the run."""
import argparse
import multiprocessing
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "randprog"))

import campaign  # noqa: E402
import toolchain  # noqa: E402
from cgen import ctypes16  # noqa: E402
from cgen.emit import to_c  # noqa: E402
from cgen.progen import Features, generate  # noqa: E402


def check(seed):
    """(seed, "ok" | "unbuilt" | "FAIL", source)"""
    ctypes16.narrow_double()
    source = to_c(generate(str(seed), Features()))
    with tempfile.TemporaryDirectory(prefix="randprog-avr-") as work:
        with open(os.path.join(work, "r.c"), "w") as f:
            f.write(source)
        lines = toolchain.avr_run(work, "r.c", timeout=120)
    if lines is None:
        return seed, "unbuilt", source
    return seed, "ok" if "ok" in lines else "FAIL", source


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--seeds", default="1-100")
    ap.add_argument("-j", "--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--keep", default="randprog-oracle-failures", help="folder for the programs that fail")
    args = ap.parse_args()
    if not toolchain.have_avr():
        sys.exit("needs avr-gcc and simavr (Debian packages gcc-avr, avr-libc, simavr)")
    seeds = campaign.parse_seeds(args.seeds)
    with multiprocessing.Pool(args.jobs) as pool:
        results = sorted(pool.map(check, seeds))
    counts = {"ok": 0, "unbuilt": 0, "FAIL": 0}
    for seed, outcome, source in results:
        counts[outcome] += 1
        if outcome == "FAIL":
            os.makedirs(args.keep, exist_ok=True)
            with open(os.path.join(args.keep, "%d.c" % seed), "w") as f:
                f.write(source)
            print("%d FAIL: avr-gcc's program disagrees with the generator" % seed)
    print("%d programs: %d agree, %d disagree, %d not built by avr-gcc" % (
        len(results), counts["ok"], counts["FAIL"], counts["unbuilt"]))
    if counts["FAIL"]:
        print("kept in", os.path.abspath(args.keep))
    return 1 if counts["FAIL"] else 0


if __name__ == "__main__":
    campaign.main_guard(main)
