#!/usr/bin/env python3
"""Compile time of the whole pipeline (kcc, kasm, kil) on a generated C
program of about 10,000 lines, beside bcc -ansi -Md (a small 16-bit C
compiler that writes a DOS .COM in one command) on the same source, and
kcc's peak memory for the whole program and for half of it (measured with
GNU time when it is installed). Prints figures and checks nothing; use a
release build.

    python3 bench/pipeline/pipeline_bench.py [BUILD_DIR] [--lines N] [--runs R]

BUILD_DIR defaults to build. The program links with the runtime library
found beside the tools (BUILD_DIR/lib/kestrel).
"""
import argparse, os, shutil, statistics, subprocess, sys, tempfile, time


def generate(lines):
    """A program of about `lines` lines in the proportions of real code:
    comments, declarations and small functions over ints, longs, arrays,
    structures, loops and switches, constant tables, and a main calling the
    functions. Its code fits one 64 KB segment."""
    out = ["struct rec { int a; long b; char c[8]; };", "static int table[64];", "static struct rec recs[16];", ""]
    n = 0
    while len(out) < lines:
        out += [
            "/*",
            " * work%d: one step of the model." % n,
            " *   x  selects the record and the branch taken;",
            " *   y  is the running sum carried between the steps.",
            " * The record keeps what the step computed.",
            " */",
            "#define STEP%d %d" % (n, n % 13),
            "int work%d(int x, long y);" % n,
            "int work%d(int x, long y)" % n,
            "{",
            "    int i, s = %d;" % (n % 97),
            "    long t = y;",
            "    struct rec *r = &recs[x & 15];",
            "",
            "    for (i = 0; i < (x & 7); i++)",
            "        s += table[(i + STEP%d) & 63] - i;" % n,
            "    switch (x & 3) {",
            "    case 0: s += 1; break;",
            "    case 1: t -= s; break;",
            "    default: s ^= 0x55; break;",
            "    }",
            "    r->a = s;",
            "    r->b = t;",
            "    return s;",
            "}",
            "",
            "static int coefficients%d[144] = {" % n,
        ] + ["    %s," % ", ".join(str((n * 31 + k * 7 + j) % 1000) for j in range(6)) for k in range(24)] + [
            "};",
            "",
        ]
        n += 1
    out += ["int main()", "{", "    int total = 0;"]
    for k in range(n):
        out.append("    total += work%d(%d, %dL);" % (k, k % 40, k * 3))
    out += ["    return total & 0x7F;", "}", ""]
    return "\n".join(out), n


GNU_TIME = "/usr/bin/time"


def run_timed(cmd, cwd, env=None):
    """Runs the command; returns (seconds, exit code)."""
    start = time.perf_counter()
    code = subprocess.call(cmd, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, code


def peak_memory(cmd, cwd):
    """The command's peak resident set in kilobytes, from GNU time (a child
    started from Python would count the interpreter's pages), or None."""
    if not os.path.exists(GNU_TIME):
        return None
    out = subprocess.run([GNU_TIME, "-f", "%M"] + cmd, cwd=cwd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True).stderr.strip().splitlines()
    return int(out[-1]) if out and out[-1].isdigit() else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--lines", type=int, default=10000)
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    kcc, kasm, kil = (os.path.join(build, p) for p in ("kcc/kcc", "kasm/kasm", "kil/kil"))
    bcc = shutil.which("bcc")
    with tempfile.TemporaryDirectory() as work:
        source, functions = generate(args.lines)
        with open(os.path.join(work, "big.c"), "w") as f:
            f.write(source)
        half, _ = generate(args.lines // 2)
        with open(os.path.join(work, "half.c"), "w") as f:
            f.write(half)
        env = {k: v for k, v in os.environ.items() if k not in ("KILOBJ", "KESTREL_RUNTIME")}
        steps = {"kcc": [], "kasm": [], "kil": [], "pipeline": [], "bcc": []}
        for _ in range(args.runs):
            t1, c1 = run_timed([kcc, "big.c", "-fa:big.asm"], work)
            t2, c2 = run_timed([kasm, "big.asm"], work)
            t3, c3 = run_timed([kil, "big.obj"], work, env)
            if c1 not in (128, 129) or c2 != 0 or c3 != 0:
                sys.exit("the pipeline failed (kcc %d, kasm %d, kil %d)" % (c1, c2, c3))
            steps["kcc"].append(t1)
            steps["kasm"].append(t2)
            steps["kil"].append(t3)
            steps["pipeline"].append(t1 + t2 + t3)
            if bcc:
                t4, c4 = run_timed([bcc, "-ansi", "-Md", "big.c", "-o", "big.com"], work)
                if c4 != 0:
                    sys.exit("bcc failed on the generated program")
                steps["bcc"].append(t4)
        peak = peak_memory([kcc, "big.c", "-fa:big.asm"], work)
        half_peak = peak_memory([kcc, "half.c", "-fa:half.asm"], work)
    med = {k: statistics.median(v) for k, v in steps.items() if v}
    print("source: %d lines, %d functions" % (args.lines, functions))
    for k in ("kcc", "kasm", "kil", "pipeline", "bcc"):
        if k in med:
            print("%-9s %8.3f s (median of %d)" % (k, med[k], args.runs))
    if "bcc" in med:
        print("pipeline / bcc: %.2f" % (med["pipeline"] / med["bcc"]))
    else:
        print("bcc not installed: no ratio")
    share = {k: 100.0 * med[k] / med["pipeline"] for k in ("kcc", "kasm", "kil")}
    print("shares: kcc %.0f %%, kasm %.0f %%, kil %.0f %%" % (share["kcc"], share["kasm"], share["kil"]))
    if peak is None or half_peak is None:
        print("kcc peak memory: needs GNU time (%s)" % GNU_TIME)
    else:
        print("kcc peak memory: %.1f MB (whole), %.1f MB (half the source)" % (peak / 1024.0, half_peak / 1024.0))


if __name__ == "__main__":
    main()
