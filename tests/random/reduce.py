#!/usr/bin/env python3
"""Reduces a failing C program with cvise (Debian package cvise) to a small
one that still shows the fault.

    tests/random/reduce.py FILE.c CONFIG [--message TEXT | --crash TEXT] [--build DIR]

CONFIG is a configuration name such as as_8086_8087_default. With
--message, the program stays interesting while kcc, kasm or kil prints
TEXT (an internal error, a rejected instruction). Otherwise while the same
program built by gcc for the AVR (at -O0 and -O2, which must agree, to keep
reductions that make the program undefined away) and run under simavr
prints a "checksum" line, and the program built by kcc prints another one,
or with --crash, stops with TEXT in its output ("divide error"). The
oracle is only valid where the program does not depend on the size of
double, pointers or structures. The checksum routines of a program from
tools/randprog are kept as they are. Writes FILE.reduced.c."""
import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import toolchain  # noqa: E402

PRELUDE_END = "/* end of the prelude */"  # written by tools/randprog after its checksum routines

TEST = r'''#!/usr/bin/env python3
import sys
sys.path.insert(0, %(here)r)
import toolchain
tools = toolchain.Tools(%(build)r)
config = toolchain.select(%(config)r)[0]
message = %(message)r
crash = %(crash)r

def checksum(lines):
    found = [l for l in lines if l.startswith("checksum")]
    return found[0] if found else None

if message:
    out = ""
    failure, program = toolchain.build(tools, ".", "r.c", config)
    if failure is not None:
        out = failure.messages
    elif program:
        out = toolchain.run_dos(tools, program)[0]
    sys.exit(0 if message in out else 1)
sums = []
for level in ("-O0", "-O2"):
    lines = toolchain.avr_run(".", "r.c", timeout=20, level=level)
    if lines is None or checksum(lines) is None:
        sys.exit(1)
    sums.append(checksum(lines))
if sums[0] != sums[1]:
    sys.exit(1)
failure, program = toolchain.build(tools, ".", "r.c", config)
if failure is not None:
    sys.exit(1)
output, rc, failure = toolchain.run_dos(tools, program, limit=20000000)
if crash:
    sys.exit(0 if failure == "crash" and crash in output else 1)
if failure is not None:
    sys.exit(1)
got = checksum(output.split("\n"))
sys.exit(0 if got is not None and got != sums[0] else 1)
'''


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("file")
    ap.add_argument("config")
    ap.add_argument("--message")
    ap.add_argument("--crash")
    ap.add_argument("-j", "--jobs", type=int, default=4, help="cvise processes")
    ap.add_argument("--build", default=os.path.join(toolchain.ROOT, "build"))
    args = ap.parse_args()
    if shutil.which("cvise") is None:
        sys.exit("cvise is not installed (apt-get install cvise)")
    with tempfile.TemporaryDirectory(prefix="reduce-") as work:
        prelude, body = split(open(args.file).read(), work)
        with open(os.path.join(work, "r.c"), "w") as f:
            f.write(body)
        test = os.path.join(work, "test.py")
        with open(test, "w") as f:
            f.write(TEST % {"here": HERE, "build": os.path.abspath(args.build), "config": args.config,
                            "message": args.message, "crash": args.crash})
        os.chmod(test, os.stat(test).st_mode | stat.S_IEXEC)
        if subprocess.run([test], cwd=work).returncode != 0:
            sys.exit("the program is not interesting to begin with")
        subprocess.run(["cvise", "--n", str(args.jobs), test, "r.c"], cwd=work, check=True)
        out = os.path.splitext(args.file)[0] + ".reduced.c"
        with open(os.path.join(work, "r.c")) as f:
            reduced = f.read()
        with open(out, "w") as f:
            f.write(reduced.replace(include_line(work), prelude, 1))
        print("wrote", out)


def include_line(work):
    return '#include "%s"' % os.path.join(work, "prelude.h")


def split(text, work):
    """A generated program's prelude (the checksum routines) goes into a
    header that the reduction leaves alone; returns (prelude, the rest
    including that header)."""
    if PRELUDE_END not in text:
        return "", text
    prelude, rest = text.split(PRELUDE_END, 1)
    with open(os.path.join(work, "prelude.h"), "w") as f:
        f.write(prelude)
    return prelude + PRELUDE_END, include_line(work) + "\n" + PRELUDE_END + rest


if __name__ == "__main__":
    main()
