#!/usr/bin/env python3
"""Random expressions over every integer type (char to unsigned long long),
compiled by kcc in several configurations, run under the emulator runner and
compared with gcc for the AVR (the same 16-bit int, 32-bit long and 64-bit
long long) run under simavr (programs/oracle.py). Run by hand, never by the
test suite; needs a build and the Debian packages gcc-avr, avr-libc, simavr.

    tests/kcc/backend/fuzz_expressions.py BUILD_DIR FIRST_SEED LAST_SEED

Each seed makes one program of statements "x op= expression;" over global
variables, array elements, a member and an object through a pointer, each
followed by the value printed in hexadecimal. Division by zero, the most
negative value divided by -1 and shifts by the width or more are kept out.
For a program whose output differs, the seed and the configurations that
differ are printed; "-omisc:0" differing alone points at the optimizer. The
oracle is not perfect either: read the differing statement before blaming
kcc.
"""
import os, random, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "programs"))
import oracle  # noqa: E402

TYPES = ["signed char", "unsigned char", "int", "unsigned", "long", "unsigned long", "long long",
         "unsigned long long"]
DIVIDED = ["long long", "unsigned long long", "long", "unsigned"]
CONFIGS = [["-omisc:0"], [], ["-emul"], ["-al", "-186"], ["-o"], ["-am", "-or"], ["-ac", "-oge", "-ogc", "-ogl"]]

PRELUDE = r'''#include <stdio.h>
typedef unsigned long long u64;
static void p(u64 v) { int i; for (i = 60; i >= 0; i -= 4) putchar("0123456789abcdef"[(int)(v >> i) & 15]); putchar('\n'); }
static long long f0(long long a, unsigned long long b) { return a * 3 - (long long)(b >> 5) + (a < (long long)b); }
static unsigned long long f1(unsigned long long a, long long b) { unsigned long long t = a ^ (unsigned long long)b; t += t << 7; return t >> 3; }
'''


def division_helpers():
    out = []
    for t in DIVIDED:
        n = t.replace(" ", "_")
        out.append("static %s div_%s(%s a, %s b) { return b == 0 ? a : (b == (%s)-1 ? (%s)(0 - (u64)a) : a / b); }"
                   % (t, n, t, t, t, t))
        out.append("static %s mod_%s(%s a, %s b) { return b == 0 || b == (%s)-1 ? a : a %% b; }" % (t, n, t, t, t))
    return "\n".join(out) + "\n"


class Generator:
    def __init__(self, seed):
        self.r = random.Random(seed)
        # Every other program has no char variables.
        self.types = TYPES if seed % 2 else TYPES[2:]
        self.variables = ["v%d" % i for i in range(10)]

    def constant(self):
        r = self.r
        k = r.random()
        if k < 0.3:
            return str(r.randint(0, 20))
        if k < 0.5:
            return hex(r.getrandbits(r.choice([16, 32, 63]))) + r.choice(["", "u", "LL", "ULL"])
        if k < 0.6:
            return "0xFFFFFFFFFFFFFFFFULL"
        if k < 0.7:
            return "(-9223372036854775807LL - 1)"
        return str(r.randint(-100000, 100000)) + r.choice(["", "L", "LL"])

    def leaf(self):
        r = self.r
        k = r.random()
        if k < 0.55:
            return r.choice(self.variables)
        if k < 0.65:
            return "arr[%d]" % r.randint(0, 3)
        if k < 0.72:
            return "(*pp)"
        if k < 0.8:
            return "s.m%d" % r.randint(0, 1)
        return self.constant()

    def expression(self, depth):
        r = self.r
        if depth <= 0 or r.random() < 0.25:
            return self.leaf()
        if r.random() < 0.08:
            return "f%d(%s, %s)" % (r.randint(0, 1), self.expression(depth - 1), self.expression(depth - 1))
        k = r.random()
        a, b = self.expression(depth - 1), self.expression(depth - 1)
        if k < 0.45:
            return "(%s %s %s)" % (a, r.choice(["+", "-", "*", "&", "|", "^"]), b)
        if k < 0.55:
            return "(%s %s %s)" % (a, r.choice(["<", "<=", ">", ">=", "==", "!="]), b)
        if k < 0.65:
            return "%s_%s(%s, %s)" % (r.choice(["div", "mod"]), r.choice(DIVIDED).replace(" ", "_"), a, b)
        if k < 0.75:
            return "(%s %s (%s & 7))" % (a, r.choice(["<<", ">>"]), b)
        if k < 0.85:
            return "((%s)%s)" % (r.choice(TYPES), a)
        if k < 0.9:
            return "(%s ? %s : %s)" % (a, b, self.expression(depth - 1))
        return "(%s (%s))" % (r.choice(["-", "~", "!"]), a)

    def program(self):
        r = self.r
        lines = [PRELUDE + division_helpers()]
        for v in self.variables:
            lines.append("static %s %s = %s;" % (r.choice(self.types), v, self.constant()))
        lines.append("static long long arr[4] = {%s, %s, %s, %s};" % tuple(self.constant() for _ in range(4)))
        lines.append("static long long *pp = arr + 2;")
        lines.append("static struct { unsigned long long m0; long long m1; } s = {%s, %s};"
                     % (self.constant(), self.constant()))
        lines.append("int main(void) {")
        targets = self.variables + ["arr[%d]" % k for k in range(4)] + ["(*pp)", "s.m0", "s.m1"]
        for _ in range(25):
            target = r.choice(targets)
            op = r.choice(["=", "=", "=", "+=", "-=", "^=", "|=", "&=", "*="])
            lines.append("  %s %s %s;" % (target, op, self.expression(3)))
            lines.append("  p((u64)%s);" % target)
        lines.append("  return 0;\n}")
        return "\n".join(lines) + "\n"


def run_kcc(build, source, options):
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "t.c"), "w") as f:
            f.write(source)
        steps = [[build + "/kcc/kcc", "t.c", "-fa:t.asm"] + options, [build + "/kasm/kasm", "t.asm"],
                 [build + "/kil/kil", "t.obj"]]
        for step in steps:
            r = subprocess.run(step, cwd=d, capture_output=True)
            if r.returncode not in (0, 128, 129):
                return "%s failed (%d)" % (os.path.basename(step[0]), r.returncode)
        r = subprocess.run([build + "/tools/dosrun/dosrun", "t.exe"], cwd=d, capture_output=True)
        return r.stdout.decode("latin1").replace("\r\n", "\n")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build, first, last = os.path.abspath(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    differing = 0
    for seed in range(first, last):
        source = Generator(seed).program()
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "t.c")
            with open(path, "w") as f:
                f.write(source)
            expected = oracle.run_avr(path)
        failing = [" ".join(c) or "default" for c in CONFIGS if run_kcc(build, source, c) != expected]
        if failing:
            differing += 1
            print("seed %d differs in: %s" % (seed, ", ".join(failing)), flush=True)
    print("%d of %d programs differ" % (differing, last - first))


if __name__ == "__main__":
    main()
