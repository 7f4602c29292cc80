#!/usr/bin/env python3
"""Reduces a failing program of tools/randprog: statements are deleted, if
statements replaced by a branch and values by constants, as long as kcc's
program still fails the same way in the given configuration. Each
candidate is run and repaired on the host again, so the reduced program
stays defined and checks itself: no outside oracle is needed.

    tests/random/reduce_randprog.py SEED CONFIG [--off FEATURE,...] [-o FILE.c] [--build DIR]

CONFIG is a configuration name such as as_8086_8087_default. Writes the
reduced program (default: reduced-SEED.c)."""
import argparse
import os
import random
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "randprog"))

import toolchain  # noqa: E402
from cgen import shrink  # noqa: E402
from cgen.emit import to_c  # noqa: E402
from cgen.progen import Features, generate  # noqa: E402
from cgen.nodes import small_const  # noqa: E402
from cgen.repair import settle  # noqa: E402
from run_randprog import SOURCE, passed  # noqa: E402


class Judge:
    """Whether a candidate program still fails as the unreduced one does."""

    def __init__(self, tools, config, workdir):
        self.tools, self.config, self.workdir = tools, config, workdir
        self.runs = 0
        self.signature = None

    def outcome(self, program):
        self.runs += 1
        d = os.path.join(self.workdir, str(self.runs))
        os.makedirs(d)
        with open(os.path.join(d, SOURCE), "w") as f:
            f.write(to_c(program))
        o = toolchain.build_and_run(self.tools, d, SOURCE, self.config, passed)
        if o.failure is None:
            return None
        same_message = o.failure in ("kcc", "kasm", "kil", "kasm-warning", "kil-warning")
        return (o.failure, toolchain.first_error(o.messages) if same_message else "")

    def __call__(self, program):
        if not settle(program, random.Random(self.runs)):
            return False
        return self.outcome(program) == self.signature


def attempt(judge, current, edit):
    """Applies edit(copy) to a copy of current; returns the copy when the
    edit applies and the fault remains, else None."""
    candidate = shrink.copied(current)
    if edit(candidate) is False:
        return None
    return candidate if judge(candidate) else None


def reduce(judge, program, log):
    rng = random.Random(0)
    make_const = lambda t: small_const(rng, t, 0, 3)
    changed = True
    while changed:
        changed = False
        k = len(shrink.positions(program)) - 1
        while k >= 0:
            for edit in (lambda p: shrink.delete(p, k), lambda p: shrink.unwrap(p, k, 0),
                         lambda p: shrink.unwrap(p, k, 1)):
                better = attempt(judge, program, edit)
                if better is not None:
                    program, changed = better, True
                    break
            k = min(k - 1, len(shrink.positions(program)) - 1)
        log("statements: %d left" % len(shrink.positions(program)))
        k = len(shrink.values(program)) - 1
        while k >= 0:
            better = attempt(judge, program, lambda p: shrink.constant(p, k, make_const))
            if better is not None:
                program, changed = better, True
            k = min(k - 1, len(shrink.values(program)) - 1)
        log("values: %d left" % len(shrink.values(program)))
        k = len(shrink.declarations(program)) - 1
        while k >= 0:
            better = attempt(judge, program, lambda p: shrink.drop_local(p, k))
            if better is not None:
                program, changed = better, True
            k = min(k - 1, len(shrink.declarations(program)) - 1)
        for drop, count in ((shrink.drop_function, lambda p: len(p.functions)),
                            (shrink.drop_global, lambda p: len(p.globals))):
            k = count(program) - 1
            while k >= 0:
                better = attempt(judge, program, lambda p: drop(p, k))
                if better is not None:
                    program, changed = better, True
                k = min(k - 1, count(program) - 1)
        better = attempt(judge, program, shrink.drop_unused)
        if better is not None:
            program = better
    return program


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("seed")
    ap.add_argument("config")
    ap.add_argument("--off", default="")
    ap.add_argument("-o", "--output")
    ap.add_argument("--build", default=os.path.join(toolchain.ROOT, "build"))
    args = ap.parse_args()
    tools = toolchain.Tools(args.build)
    config = toolchain.select(args.config)[0]
    program = generate(args.seed, Features([f for f in args.off.split(",") if f]))
    with tempfile.TemporaryDirectory(prefix="reduce-%s-" % args.seed) as work:
        judge = Judge(tools, config, work)
        judge.signature = judge.outcome(program)
        if judge.signature is None:
            sys.exit("seed %s passes in %s" % (args.seed, config.name))
        print("fault:", judge.signature, flush=True)
        reduced = reduce(judge, program, lambda m: print(m, flush=True))
    out = args.output or "reduced-%s.c" % args.seed
    with open(out, "w") as f:
        f.write(to_c(reduced))
    print("wrote %s after %d builds" % (out, judge.runs))


if __name__ == "__main__":
    main()
