#!/usr/bin/env python3
"""Random programs from csmith (Debian package csmith), built with kcc, kasm
and kil over the option matrix and run under the emulator runner: each
configuration must print the same checksum as the program built by gcc for
the AVR and run under simavr (Debian packages gcc-avr, avr-libc, simavr),
a compiler with the same data model (16-bit int, 32-bit long, signed char).

    tests/random/run_csmith.py [--seeds 1-300] [--configs PATTERNS] [-j 8]
                               [--keep DIR] [--build DIR] [--csmith OPTION...]

csmith's types and safe arithmetic come from csmith/csmith.h and the
safe_math16.h that csmith/safe_math.py writes. A seed whose program the
oracle cannot build or run to its end is skipped."""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "csmith"))

import campaign  # noqa: E402
import c89init  # noqa: E402
import safe_math  # noqa: E402
import toolchain  # noqa: E402

CSMITH_OPTIONS = ["--no-longlong", "--no-math64", "--no-packed-struct", "--no-argc", "--max-funcs", "4",
                  "--max-block-depth", "3", "--max-expr-complexity", "6", "--max-array-dim", "2",
                  "--max-array-len-per-dim", "4", "--max-struct-fields", "4", "--quiet"]
SOURCE = "p.c"
# Some programs loop long: a second or two of the emulator runner.
INSTRUCTION_LIMIT = 2000000000
# A bit-field is at most as wide as int.
BITFIELD = re.compile(r"^(\s*(?:const\s+)?(?:volatile\s+)?(?:signed|unsigned)\s+f\d+\s*:\s*)(\d+);", re.M)


def checksum(lines):
    for line in lines:
        m = re.match(r"checksum = ([0-9A-F]+)\s*$", line)
        if m:
            return m.group(1)
    return None


def program(seed, workdir, extra):
    """Writes the csmith program of a seed, made fit for a 16-bit int C89
    compiler, as SOURCE in workdir; False when csmith fails."""
    p = subprocess.run(["csmith", "--seed", str(seed)] + CSMITH_OPTIONS + extra, cwd=workdir, capture_output=True,
                       text=True, timeout=120)
    if p.returncode != 0:
        return False
    text = BITFIELD.sub(lambda m: m.group(1) + str(min(int(m.group(2)), 16)) + ";", p.stdout)
    text = c89init.rewrite(text)
    with open(os.path.join(workdir, SOURCE), "w") as f:
        f.write(text)
    return True


class Check:
    def __init__(self, extra):
        self.extra = extra

    def __call__(self, seed, workdir, tools, configs, keep):
        r = campaign.Result(seed)
        include = os.path.join(workdir, "include")
        os.makedirs(include)
        with open(os.path.join(include, "safe_math16.h"), "w") as f:
            f.write(safe_math.header())
        includes = [os.path.join(HERE, "csmith"), include]
        if not program(seed, workdir, self.extra):
            r.skipped = "csmith"
            return r
        lines = toolchain.avr_run(workdir, SOURCE, defines=["ORACLE_AVR"], includes=includes, timeout=60)
        expected = checksum(lines or [])
        if expected is None:
            r.skipped = "the oracle cannot build or finish it"
            return r
        extra = ["-pi:%s/" % i for i in includes]
        judge = lambda output, rc: rc == 0 and checksum(output.split("\n")) == expected
        for c in configs:
            cdir = os.path.join(workdir, c.name)
            os.makedirs(cdir)
            with open(os.path.join(workdir, SOURCE)) as f, open(os.path.join(cdir, SOURCE), "w") as g:
                g.write(f.read())
            o = toolchain.build_and_run(tools, cdir, SOURCE, c, judge, extra, limit=INSTRUCTION_LIMIT)
            r.outcomes[c.name] = o.failure
            if o.failure is None:
                continue
            got = checksum(o.output.split("\n"))
            if o.failure == "wrong":
                r.details[c.name] = "checksum %s, expected %s" % (got, expected)
            else:
                r.details[c.name] = toolchain.first_error(o.messages) if o.messages else o.output.strip()[-200:]
            notes = "%s\n%s\n--- messages\n%s\n--- output (exit %s)\n%s" % (
                o.failure, r.details[c.name], o.messages, o.exit_code, o.output)
            campaign.keep_files(keep, seed, cdir, ["p.asm"], c.name, notes)
        if any(f is not None for f in r.outcomes.values()):
            campaign.keep_files(keep, seed, workdir, [SOURCE], notes="oracle checksum %s\n" % expected)
        return r


def main():
    ap = campaign.arguments(__doc__.split("\n")[0])
    ap.add_argument("--csmith", nargs="*", default=[], help="further csmith options")
    args = ap.parse_args()
    if not toolchain.have_avr():
        sys.exit("needs avr-gcc and simavr (Debian packages gcc-avr, avr-libc, simavr)")
    return campaign.run(args, Check(args.csmith))


if __name__ == "__main__":
    campaign.main_guard(main)
