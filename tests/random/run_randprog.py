#!/usr/bin/env python3
"""Random self-checking programs (tools/randprog) built with kcc, kasm and
kil over the option matrix and run under the emulator runner. A program
passes when it prints "ok" and returns 0; for a wrong result the program is
built again with TRACE defined and its checks are compared with the ones
the generator expects, which names the first check that differs.

    tests/random/run_randprog.py [--seeds 1-1000] [--configs PATTERNS] [-j 8]
                                 [--off FEATURE,...] [--keep DIR] [--build DIR]

The failing programs, with the assembly and messages of each failing
configuration, are kept in --keep (one folder per seed)."""
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "randprog"))

import campaign  # noqa: E402
import toolchain  # noqa: E402
from cgen.emit import to_c  # noqa: E402
from cgen.progen import Features, generate  # noqa: E402

SOURCE = "r.c"


def passed(output, rc):
    return rc == 0 and "\nok\n" in "\n" + output


def trace_lines(output):
    return [tuple(int(x, 16) if k else int(x) for k, x in enumerate(line.split()))
            for line in output.split("\n") if re.fullmatch(r"\d+ [0-9a-f]+", line.strip())]


def check_line(source, id):
    m = re.search(r"\bchkf?\(%d," % id, source)
    return source.count("\n", 0, m.start()) + 1 if m else 0


def first_difference(tools, cdir, config, expected, source):
    """Where a traced build of the program leaves the expected checks."""
    tdir = os.path.join(cdir, "trace")
    os.makedirs(tdir)
    shutil.copyfile(os.path.join(cdir, SOURCE), os.path.join(tdir, SOURCE))
    failure, program = toolchain.build(tools, tdir, SOURCE, config, ["-d:TRACE"])
    if failure is not None:
        return "the traced build fails (%s)" % failure.failure
    output, _, _ = toolchain.run_dos(tools, program)
    got = trace_lines(output)
    for k, want in enumerate(expected):
        if k >= len(got):
            return "stops before check %d (line %d)" % (want[0], check_line(source, want[0]))
        if got[k][0] != want[0]:
            return "check %d (line %d) comes where check %d (line %d) was expected" % (
                got[k][0], check_line(source, got[k][0]), want[0], check_line(source, want[0]))
        if got[k] != want:
            return "check %d (line %d) gives %x, expected %x" % (want[0], check_line(source, want[0]), got[k][1],
                                                                 want[1])
    return "every check agrees; the ending differs"


class Check:
    def __init__(self, off):
        self.off = off

    def __call__(self, seed, workdir, tools, configs, keep):
        r = campaign.Result(seed)
        try:
            program = generate(str(seed), Features(self.off))
        except RuntimeError as e:
            r.skipped = str(e)
            return r
        source = to_c(program)
        expected = program.trace
        for c in configs:
            cdir = os.path.join(workdir, c.name)
            os.makedirs(cdir)
            with open(os.path.join(cdir, SOURCE), "w") as f:
                f.write(source)
            o = toolchain.build_and_run(tools, cdir, SOURCE, c, passed)
            r.outcomes[c.name] = o.failure
            if o.failure is None:
                continue
            if o.failure in ("wrong", "crash"):
                r.details[c.name] = first_difference(tools, cdir, c, expected, source)
            else:
                r.details[c.name] = toolchain.first_error(o.messages)
            notes = "%s\n%s\n--- messages\n%s\n--- output (exit %s)\n%s" % (
                o.failure, r.details[c.name], o.messages, o.exit_code, o.output)
            campaign.keep_files(keep, seed, cdir, ["r.asm"], c.name, notes)
        if any(f is not None for f in r.outcomes.values()):
            with open(os.path.join(workdir, "r.trace"), "w") as f:
                f.write("".join("%d %x\n" % t for t in expected))
            with open(os.path.join(workdir, SOURCE), "w") as f:
                f.write(source)
            campaign.keep_files(keep, seed, workdir, [SOURCE, "r.trace"])
        return r


def main():
    ap = campaign.arguments(__doc__.split("\n")[0])
    ap.add_argument("--off", default="", help="generator features to leave out (see tools/randprog)")
    args = ap.parse_args()
    off = [f for f in args.off.split(",") if f]
    bad = [f for f in off if f not in Features.NAMES]
    if bad:
        ap.error("unknown feature: " + ", ".join(bad))
    return campaign.run(args, Check(off))


if __name__ == "__main__":
    campaign.main_guard(main)
