#!/usr/bin/env python3
"""Runtime library benchmark: sizes of hello world and instructions
executed by library-heavy programs, counted by the emulator runner.

Usage: runtime_bench.py BUILD [PREVIOUS_BUILD]

BUILD is a build directory (its kcc, kasm, kil, dosrun and lib/kestrel).
With PREVIOUS_BUILD the same programs are built with that tree too and the
figures are printed side by side, so that regressions show. Prints figures
and checks nothing (a program that fails prints "failed").
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# (program, kcc model option, what it measures)
COUNTED = [
    ("printf_values", "-as", "printf of 10,000 values, small"),
    ("printf_values", "-al", "printf of 10,000 values, large"),
    ("qsort_ints", "-as", "qsort of 10,000 ints, small"),
    ("qsort_ints", "-al", "qsort of 10,000 ints, large"),
    ("memcpy_block", "-as", "60 KB _fmemcpy, small"),
    ("memcpy_block", "-al", "60 KB memcpy, large"),
]
SIZES = [("hello_puts", "hello world with puts"), ("hello_printf", "hello world with printf")]


def build(tree, work, program, model, link_options=()):
    """The program's path, or None when a tool fails."""
    env = dict(os.environ)
    for var in ("KILOBJ", "KCLIB", "KESTREL_RUNTIME"):
        env.pop(var, None)
    source = os.path.join(HERE, program + ".c")
    steps = [
        [os.path.join(tree, "kcc", "kcc"), source, model, "-fa:" + program + ".asm"],
        [os.path.join(tree, "kasm", "kasm"), program + ".asm", "/s"],
        [os.path.join(tree, "kil", "kil"), program + ".obj", "/nologo"] + list(link_options),
    ]
    for step in steps:
        r = subprocess.run(step, cwd=work, env=env, capture_output=True)
        if r.returncode not in (0, 128, 129):
            return None
    return os.path.join(work, program + ".exe")


def count(tree, program):
    r = subprocess.run([os.path.join(tree, "tools", "dosrun", "dosrun"), "--count", program],
                       capture_output=True, text=True, errors="replace")
    if r.returncode != 0:
        return None
    for line in r.stderr.splitlines():
        if line.endswith(" instructions"):
            return int(line.split()[1])
    return None


def figures(tree):
    out = {}
    with tempfile.TemporaryDirectory() as work:
        for program, what in SIZES:
            for options, label in (((), ""), (("/h",), ", kil /h")):
                exe = build(tree, work, program, "-as", options)
                out[what + label + " (bytes)"] = os.path.getsize(exe) if exe else None
        for program, model, what in COUNTED:
            exe = build(tree, work, program, model)
            out[what + " (instructions)"] = count(tree, exe) if exe else None
    return out


def show(value):
    return "failed" if value is None else f"{value:,}"


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip())
        return 2
    trees = [os.path.abspath(t) for t in sys.argv[1:]]
    results = [figures(t) for t in trees]
    width = max(len(k) for k in results[0])
    header = f"{'':{width}}  {'this build':>14}"
    if len(results) == 2:
        header += f"  {'previous':>14}  {'change':>8}"
    print(header)
    for key, value in results[0].items():
        line = f"{key:{width}}  {show(value):>14}"
        if len(results) == 2:
            old = results[1].get(key)
            change = f"{(value - old) * 100.0 / old:+.1f}%" if value and old else ""
            line += f"  {show(old):>14}  {change:>8}"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
