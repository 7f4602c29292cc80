#!/usr/bin/env python3
"""What the driver costs: a 10-file C project built by `kcl` against the same
work done by hand, `kcc` and `kasm` for each file and then `kil`, run one
after the other by one shell script (as a Makefile without -j would).

Prints, for each way, the median wall-clock time of several builds, and the
ratios kcl / by hand (serial) and kcl -j N / by hand. The hand-run commands
are the ones `kcl -v` prints, so both do exactly the same tool runs. Prints
figures only; it checks nothing. Use a release build.

Usage: kcl_bench.py [path/to/kcl] [--runs N] [--jobs N] [--lines N] [--runtime-root DIR]
       (defaults: build/kcl/kcl, 15 runs, as many jobs as processors (at most
       8), 600 lines per file, the runtime installed beside kcl)
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

FILES = 10


def write_project(directory, lines):
    """FILES sources of about `lines` lines each: file 0 has main."""
    functions = max(1, lines // 15)
    for n in range(FILES):
        out = ["#include <stdio.h>", ""]
        for f in range(functions):
            out += [
                f"static long f{n}_{f}(long x, int k)",
                "{",
                "    long s = 0;",
                "    int i;",
                f"    for (i = 0; i < k; i++) {{",
                f"        s += (x * {f + 3}L) ^ (s >> {f % 7 + 1});",
                f"        if (s > {1000 + f}L) s -= x / (i + 1);",
                "    }",
                "    return s;",
                "}",
                "",
            ]
        out.append(f"long part{n}(long x)")
        out.append("{")
        out.append("    long s = 0;")
        for f in range(functions):
            out.append(f"    s += f{n}_{f}(x, {f % 5 + 1});")
        out.append("    return s;")
        out.append("}")
        if n == 0:
            out.append("")
            for m in range(FILES):
                out.append(f"long part{m}(long x);")
            out.append("int main(void)")
            out.append("{")
            out.append("    long t = 0;")
            for m in range(FILES):
                out.append(f"    t += part{m}(3L);")
            out.append('    printf("%ld\\n", t);')
            out.append("    return 0;")
            out.append("}")
        with open(os.path.join(directory, f"part{n}.c"), "w") as f:
            f.write("\n".join(out) + "\n")


def timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def by_hand_commands(kcl, cwd, sources, extra):
    """The commands kcl runs, from its -v output, and the folder they work
    in (kcl's temporary folder of that run, made again and kept for the
    builds by hand, which then run exactly the same tool commands)."""
    out = subprocess.run([kcl, "-v"] + extra + sources + ["-o", "byhand-kcl.exe"], cwd=cwd, check=True,
                         capture_output=True, text=True).stderr
    commands = [line for line in out.splitlines() if "kcc " in line or "kasm " in line or "kil " in line]
    if len(commands) != 2 * len(sources) + 1:
        raise SystemExit("unexpected kcl -v output:\n" + out)
    folder = commands[-1].split(" && ")[0][3:]
    return folder, commands


def run_builds(kcl, work, sources, extra, folder, commands, args):
    """Times of each way to build, `args.runs` builds each, interleaved so
    that changes of the machine's load hit every way alike."""
    for i in range(len(sources)):
        os.makedirs(os.path.join(folder, str(i)), exist_ok=True)
    script_path = os.path.join(work, "byhand.sh")
    with open(script_path, "w") as f:
        # kcc ends a clean run with 128, so no "set -e"; the program is checked.
        f.write("\n".join(commands) + "\n" + f"test -f {folder}/program.exe\n")
    ways = {
        "by hand": ["sh", script_path],
        "kcl": [kcl] + extra + sources + ["-o", "kcl.exe"],
        f"kcl -j {args.jobs}": [kcl, "-j", str(args.jobs)] + extra + sources + ["-o", "kclj.exe"],
    }
    times = {name: [] for name in ways}
    for _ in range(args.runs):
        for name, command in ways.items():
            times[name].append(timed(command, work))
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kcl", nargs="?", default="build/kcl/kcl")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--lines", type=int, default=600)
    parser.add_argument("--runtime-root")
    args = parser.parse_args()
    kcl = os.path.abspath(args.kcl)
    # Large model: each module has a code segment of its own, so the project
    # is not bound by one 64 KB code segment.
    extra = ["-mlarge"] + ([f"--runtime-root={os.path.abspath(args.runtime_root)}"] if args.runtime_root else [])

    with tempfile.TemporaryDirectory() as work:
        write_project(work, args.lines)
        sources = [f"part{n}.c" for n in range(FILES)]
        folder, commands = by_hand_commands(kcl, work, sources, extra)
        try:
            times = run_builds(kcl, work, sources, extra, folder, commands, args)
        finally:
            subprocess.run(["rm", "-rf", folder], check=True)
        lines = sum(1 for n in range(FILES) for _ in open(os.path.join(work, f"part{n}.c")))
        print(f"{FILES} files, {lines} lines of C, median of {args.runs} builds:")
        median = {name: statistics.median(t) for name, t in times.items()}
        for name, m in median.items():
            print(f"  {name:12s} {m * 1000:8.1f} ms")
        hand = median["by hand"]
        print(f"  kcl / by hand          {median['kcl'] / hand:.3f}")
        print(f"  kcl -j {args.jobs} / by hand       {median[f'kcl -j {args.jobs}'] / hand:.3f}")


if __name__ == "__main__":
    main()
