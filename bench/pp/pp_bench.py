#!/usr/bin/env python3
"""Preprocessing throughput of `kcc -fp` against `cpp` (gcc's preprocessor,
run as `cc1 -E` where it can be found, so that its own memory is measured).

Generates a C source with many macros, nested includes and conditionals that
preprocesses to at least 20 MB, runs both preprocessors on it (best of three
runs each), and prints the throughput of each in MB/s (megabytes of
preprocessed text per second, the same text for both), their ratio, and the
peak memory of each run for the full input and for a quarter of it (so that
one sees whether memory grows with the input). Prints figures only; it
checks nothing.

Usage: pp_bench.py [path/to/kcc] [--scale N]   (default: build/kcc/kcc, N=1)
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HEADERS = 24          # nested include depth
MACROS_PER_HEADER = 300


def write_sources(directory, lines):
    random.seed(20260101)
    for h in range(HEADERS):
        out = [f"#ifndef H{h}_INCLUDED", f"#define H{h}_INCLUDED"]
        for i in range(MACROS_PER_HEADER):
            out.append(f"#define M{h}_{i}(a, b) ((a) * {i} + (b) - M{h}_C{i} + OFFSET)")
            out.append(f"#define M{h}_C{i} ({i * 7} + H{h}_BASE)")
        out.append(f"#define H{h}_BASE {h}")
        if h + 1 < HEADERS:
            out.append(f'#include "h{h + 1}.h"')
        out.append("#endif")
        with open(os.path.join(directory, f"h{h}.h"), "w") as f:
            f.write("\n".join(out) + "\n")
    body = ['#include "h0.h"', '#include "h0.h"', "#define OFFSET 3",
            "#define STR(x) #x", "#define CAT(a, b) a##b"]
    for i in range(lines):
        h = random.randrange(HEADERS)
        m = random.randrange(MACROS_PER_HEADER)
        if i % 40 == 0:
            body.append(f"#if defined(M{h}_{m}) && M{h}_C{m} >= {random.randrange(3)} /* test */")
        body.append(f"int CAT(v, {i}) = M{h}_{m}(x{i} + 1, y) + STR(s{i})[0]; /* value {i} */")
        if i % 40 == 39 or i == lines - 1:
            body.append("#elif OFFSET == 3\nint fallback;\n#else\nint never;\n#endif")
    with open(os.path.join(directory, "big.c"), "w") as f:
        f.write("\n".join(body) + "\n")


def peak_kilobytes(pid):
    """The program's peak resident memory so far (VmHWM counts from its exec,
    unlike the rusage of a forked child, which includes this script)."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run(command, directory):
    """Runs the command; returns (seconds, peak resident kilobytes)."""
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=directory, stdout=subprocess.DEVNULL)
    peak = 0
    while True:
        pid, status = os.waitpid(child.pid, os.WNOHANG)
        if pid:
            break
        peak = max(peak, peak_kilobytes(child.pid))
        time.sleep(0.002)
    seconds = time.perf_counter() - start
    if os.WEXITSTATUS(status) not in (0, 128, 129):
        print(f"  warning: {command[0]} exited with status {os.WEXITSTATUS(status)}")
    return seconds, peak


def best_of(command, directory, times=3):
    runs = [run(command, directory) for _ in range(times)]
    return min(r[0] for r in runs), max(r[1] for r in runs)


def text_megabytes(path):
    with open(path, "rb") as f:
        return len(f.read().replace(b"\r\n", b"\n")) / 1e6


def main():
    args = sys.argv[1:]
    scale = 1
    if "--scale" in args:
        i = args.index("--scale")
        scale = int(args[i + 1])
        del args[i:i + 2]
    kcc = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), "../../build/kcc/kcc"))
    cpp = shutil.which("cpp")
    # cpp is a driver that starts gcc's preprocessor proper (cc1 -E); run
    # that directly where it can be found, so that its memory is measured.
    cc1 = None
    if shutil.which("gcc"):
        found = subprocess.run(["gcc", "-print-prog-name=cc1"], capture_output=True, text=True).stdout.strip()
        if found and os.path.isabs(found) and os.access(found, os.X_OK):
            cc1 = found
    if not os.path.exists(kcc):
        sys.exit(f"no kcc at {kcc}; build first or give its path")
    with tempfile.TemporaryDirectory() as d:
        results = {}
        for label, lines in (("quarter", 70000 * scale), ("full", 280000 * scale)):
            write_sources(d, lines)
            source_mb = os.path.getsize(os.path.join(d, "big.c")) / 1e6
            k_time, k_mem = best_of([kcc, "-fp:out_kcc.i", "big.c"], d)
            mb = text_megabytes(os.path.join(d, "out_kcc.i"))
            entry = {"source": source_mb, "mb": mb, "kcc": (k_time, k_mem)}
            if cc1:
                entry["cpp"] = best_of([cc1, "-E", "-quiet", "-P", "big.c", "-o", "out_cpp.i"], d)
            elif cpp:
                entry["cpp"] = best_of([cpp, "-P", "big.c", "-o", "out_cpp.i"], d)
            results[label] = entry
        full = results["full"]
        print(f"input: big.c {full['source']:.1f} MB, {HEADERS} nested headers, "
              f"{HEADERS * MACROS_PER_HEADER * 2} macros; preprocessed text {full['mb']:.1f} MB")
        k_time, k_mem = full["kcc"]
        print(f"kcc -fp : {k_time:6.3f} s  {full['mb'] / k_time:7.1f} MB/s  peak memory {k_mem / 1024:6.1f} MB")
        if "cpp" in full:
            c_time, c_mem = full["cpp"]
            print(f"cpp -P  : {c_time:6.3f} s  {full['mb'] / c_time:7.1f} MB/s  peak memory {c_mem / 1024:6.1f} MB")
            print(f"ratio (kcc throughput / cpp throughput): {c_time / k_time:.2f}")
        else:
            print("cpp not found: no comparison")
        q = results["quarter"]
        print(f"memory for a quarter of the input: kcc {q['kcc'][1] / 1024:.1f} MB"
              + (f", cpp {q['cpp'][1] / 1024:.1f} MB" if "cpp" in q else "")
              + f" (full: kcc {k_mem / 1024:.1f} MB"
              + (f", cpp {full['cpp'][1] / 1024:.1f} MB)" if "cpp" in full else ")"))


if __name__ == "__main__":
    main()
