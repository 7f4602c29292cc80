#!/usr/bin/env python3
"""Speed and size of the code the toolchain generates, on the programs in
bench/codegen/programs, beside the same programs built with bcc (a small
16-bit C compiler, `bcc -ansi -Md -O`, as a floor) and, when asked, with an
earlier build of ours. Prints figures and checks nothing; use a release
build.

    python3 bench/codegen/codegen_bench.py [BUILD] [--options="-o -186"]...
        [--previous OLD_BUILD] [--programs intbench,sieve] [--no-dosbox]
        [--cycles 3000] [--jobs 4]

BUILD (default: build) gives kcc, kasm, kil and dosrun, and the runtime
library beside them (BUILD/lib/kestrel); so does OLD_BUILD for its side.
Each --options is one set of kcc options (default "-o -186": the small
model unless the set names another, as "-al -o -186" does; written with
"=", as the set starts with "-") and gets its own tables; "fpkernel-emul"
adds -emul to the set.

The figures, for one run of each program:

- instructions: executed, counted by the emulator runner (`dosrun --count`,
  deterministic). A repeated string instruction counts one per iteration,
  plus one (`rep movsb` with CX=1000 counts 1001);
- per iteration, for the programs with an iteration count (a macro the
  program takes): the difference between a build with twice the count and
  one with the count, over the count, so start-up and printing drop out;
- DOSBox time at fixed 3000 cycles a millisecond (`dosrun --dosbox
  --cycles`). The program is run by dostimer.c (built with BUILD's tools),
  which reads the BIOS tick counter and the timer chip's counter before and
  after running it, so DOSBox's own start-up (about 0.7 s of wall time) is
  not counted and the figure is the emulated machine's time, the same on
  every run and on a loaded host. Under DOSBox a repeated string
  instruction costs a cycle per iteration, as on the emulator runner (a
  200-byte strcmp takes 430 cycles and 430 instructions), except a very long
  repeated CMPS or SCAS, which costs far less (twenty 60,000-byte `repe
  cmpsb` take 20 ms instead of 400);
- code: the bytes of the program's own code, the CODE-class segments of its
  object module (bcc: the text size of its object, from size86); image:
  the whole load image, the .exe less its header (bcc: the .COM), with the
  runtime library.

Ratios: bcc/ours and prev/ours for speed (above 1: ours is faster), ours/prev
for code. The goals they are read against: intbench at most 430
instructions per iteration, every program at least 1.5 times as fast as
bcc, code no larger than the previous build's.

bcc's DOS library has no floating point, so fpkernel has no bcc figures; a
run that reaches the instruction limit shows as "limit".
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS_DIR = os.path.join(HERE, "programs")
TIMER_SOURCE = os.path.join(HERE, "dostimer.c")
PIT_HZ = 1193182.0
LIMIT = 300_000_000


class Program:
    def __init__(self, name, source, kcc_extra=(), macro=None, count=1, bcc=True):
        self.name = name
        self.source = os.path.join(PROGRAMS_DIR, source)
        self.kcc_extra = list(kcc_extra)
        self.macro = macro  # the iteration count's macro, or None
        self.count = count  # its value in the program
        self.bcc = bcc


PROGRAMS = [
    Program("intbench", "intbench.c", macro="ITERATIONS", count=2000),
    Program("sieve", "sieve.c", macro="TIMES", count=10),
    Program("crc32", "crc32.c", macro="PASSES", count=5),
    Program("matmul", "matmul.c"),
    Program("sort", "sort.c"),
    Program("raster", "raster.c"),
    Program("fpkernel", "fpkernel.c", macro="PASSES", count=10, bcc=False),
    Program("fpkernel-emul", "fpkernel.c", ["-emul"], macro="PASSES", count=10, bcc=False),
]


def tool_env():
    env = dict(os.environ)
    for var in ("KILOBJ", "KCLIB", "KESTREL_RUNTIME"):
        env.pop(var, None)
    return env


def run_steps(steps, cwd, ok_codes):
    for step, ok in zip(steps, ok_codes):
        r = subprocess.run(step, cwd=cwd, env=tool_env(), capture_output=True)
        if r.returncode not in ok:
            text = (r.stdout + r.stderr).decode("cp932", errors="replace").strip()
            return "%s failed (%d): %s" % (os.path.basename(step[0]), r.returncode, text[:300])
    return None


def build_ours(tree, work, program, options, defines=()):
    """Builds the program with the tree's kcc, kasm and kil in work; returns
    (exe path, object path) or raises RuntimeError."""
    os.makedirs(work, exist_ok=True)
    base = program.name
    flags = list(options) + program.kcc_extra + ["-d:%s" % d for d in defines]
    steps = [
        [os.path.join(tree, "kcc", "kcc"), program.source] + flags + ["-fa:%s.asm" % base],
        [os.path.join(tree, "kasm", "kasm"), base + ".asm", "/s"],
        [os.path.join(tree, "kil", "kil"), base + ".obj", "/nologo"],
    ]
    error = run_steps(steps, work, [(128, 129), (0,), (0,)])
    if error:
        raise RuntimeError(error)
    return os.path.join(work, base + ".exe"), os.path.join(work, base + ".obj")


def build_bcc(work, program, defines=()):
    """Builds the program with bcc in work; returns (.COM path, object
    path) or raises RuntimeError."""
    os.makedirs(work, exist_ok=True)
    base = program.name
    flags = ["bcc", "-ansi", "-Md", "-O"] + ["-D%s" % d for d in defines]
    steps = [flags + [program.source, "-o", base + ".com"], flags + ["-c", program.source, "-o", base + ".o"]]
    error = run_steps(steps, work, [(0,), (0,)])
    if error:
        raise RuntimeError(error)
    return os.path.join(work, base + ".com"), os.path.join(work, base + ".o")


def omf_code_size(path):
    """Sum of the lengths of the object module's segments whose class name
    ends in CODE."""
    data = open(path, "rb").read()
    names, segments, at = [""], [], 0

    def index(pos):
        if data[pos] & 0x80:
            return ((data[pos] & 0x7F) << 8) | data[pos + 1], pos + 2
        return data[pos], pos + 1

    while at + 3 <= len(data):
        kind = data[at]
        length = data[at + 1] | (data[at + 2] << 8)
        body = at + 3
        end = body + length - 1  # the checksum byte is last
        if kind == 0x96:  # LNAMES
            pos = body
            while pos < end:
                n = data[pos]
                names.append(data[pos + 1:pos + 1 + n].decode("latin-1"))
                pos += 1 + n
        elif kind in (0x98, 0x99):  # SEGDEF
            attributes = data[body]
            pos = body + 1 + (3 if attributes >> 5 == 0 else 0)
            size = 4 if kind == 0x99 else 2
            seg_length = int.from_bytes(data[pos:pos + size], "little")
            if attributes & 0x02:
                seg_length = 1 << (8 * size)
            pos += size
            _, pos = index(pos)
            class_index, pos = index(pos)
            segments.append((seg_length, class_index))
        at = end + 1
    return sum(n for n, c in segments if c < len(names) and names[c].upper().endswith("CODE"))


def code_size(obj):
    """The code bytes of an object module: ours (OMF) or bcc's (size86's
    text), None when it cannot be told."""
    if obj.endswith(".obj"):
        return omf_code_size(obj)
    if not shutil.which("size86"):
        return None
    r = subprocess.run(["size86", obj], capture_output=True, text=True)
    lines = r.stdout.split("\n")
    return int(lines[1].split()[0]) if r.returncode == 0 and len(lines) > 1 else None


def image_size(path):
    data = open(path, "rb").read()
    if data[:2] not in (b"MZ", b"ZM"):
        return len(data)
    last, pages, header = (int.from_bytes(data[k:k + 2], "little") for k in (2, 4, 8))
    return pages * 512 - ((512 - last) if last else 0) - header * 16


def count(dosrun, program):
    """(instructions, output) on the emulator runner; instructions is
    "limit" when the run reached the instruction limit, None on failure."""
    r = subprocess.run([dosrun, "--count", "--limit", str(LIMIT), program], capture_output=True)
    err = r.stderr.decode("latin-1")
    m = re.search(r"dosrun: (\d+) instructions", err)
    if "instruction limit" in err:
        return "limit", None
    if r.returncode != 0 or not m:
        return None, None
    return int(m.group(1)), r.stdout.replace(b"\r\n", b"\n")


def dosbox_time(dosrun, timer, program, cycles):
    """Seconds of one run under DOSBox at the fixed cycles, or None."""
    name = "BENCH" + os.path.splitext(program)[1].upper()
    r = subprocess.run([dosrun, "--dosbox", "--cycles", str(cycles), "--timeout", "600", "--file",
                        "%s=%s" % (name, program), timer, name], capture_output=True)
    m = re.search(rb"dostimer: (\d+)", r.stdout)
    return int(m.group(1)) / PIT_HZ if m else None


class Side:
    """One compiler's figures for every program: "ours", "bcc", "prev"."""

    def __init__(self, label):
        self.label = label
        self.rows = {}  # program name -> dict of figures


def measure(side, build, program, work, dosrun, with_iterations):
    row = {"instructions": None, "per_iteration": None, "code": None, "image": None, "time": None,
           "output": None, "exe": None, "error": None}
    try:
        exe, obj = build(os.path.join(work, "n"), program)
        row["exe"] = exe
        row["image"] = image_size(exe)
        row["code"] = code_size(obj)
        row["instructions"], row["output"] = count(dosrun, exe)
        if with_iterations and program.macro and isinstance(row["instructions"], int):
            twice, _ = build(os.path.join(work, "2n"), program, ["%s=%d" % (program.macro, 2 * program.count)])
            more, _ = count(dosrun, twice)
            if isinstance(more, int):
                row["per_iteration"] = (more - row["instructions"]) / program.count
    except RuntimeError as e:
        row["error"] = str(e)
    side.rows[program.name] = row


def fmt_int(v):
    if v is None:
        return "-"
    return v if isinstance(v, str) else "{:,}".format(v)


def fmt(v, pattern):
    return "-" if v is None else pattern % v


def ratio(a, b):
    if isinstance(a, (int, float)) and isinstance(b, (int, float)) and b:
        return "%.2f" % (a / b)
    return "-"


def table(title, sides, programs, key, show, ratios):
    """One table: a column per side, then the ratios (numerator side,
    denominator side) of the figure."""
    print()
    print(title)
    present = [s for s in sides if s]
    header = "%-14s" % "program" + "".join("%14s" % s.label for s in present)
    header += "".join("%11s" % ("%s/%s" % (a, b)) for a, b in ratios if a in labels(present) and b in labels(present))
    print(header)
    for p in programs:
        line = "%-14s" % p.name
        values = {}
        for s in present:
            row = s.rows.get(p.name, {})
            values[s.label] = row.get(key)
            line += "%14s" % show(row.get(key))
        for a, b in ratios:
            if a in values and b in values:
                line += "%11s" % ratio(values[a], values[b])
        print(line)


def labels(sides):
    return [s.label for s in sides]


def print_option_set(options, ours, bcc, prev, programs, cycles):
    sides = [ours, bcc, prev]
    speed = [("bcc", "ours"), ("prev", "ours")]
    print()
    print("=" * 78)
    print("ours: kcc %s%s" % (" ".join(options), "" if any(o.startswith("-a") for o in options) else " (small model)"))
    table("instructions executed (emulator runner)", sides, programs, "instructions", fmt_int, speed)
    iterated = [p for p in programs if p.macro]
    table("instructions per iteration (intbench per 1 of 2000; sieve per pass of 10; crc32 per 4 KB; "
          "fpkernel per pass)", sides, iterated, "per_iteration", lambda v: fmt(v, "%.1f"), speed)
    if cycles:
        table("DOSBox time of one run at %d cycles (ms)" % cycles, sides, programs, "time",
              lambda v: fmt(v and v * 1000.0, "%.1f"), speed)
    table("code: the program's own code (bytes)", sides, programs, "code", fmt_int, [("ours", "bcc"), ("ours", "prev")])
    table("image: the whole load image with the runtime (bytes)", sides, programs, "image", fmt_int,
          [("ours", "bcc"), ("ours", "prev")])
    notes = []
    for p in programs:
        out = ours.rows[p.name]
        for s in (ours, bcc, prev):
            if s and p.name in s.rows:
                notes += run_notes(p.name, s.label, s.rows[p.name])
        for s in (bcc, prev):
            other = s.rows.get(p.name, {}) if s else {}
            if out.get("output") is not None and other.get("output") is not None and out["output"] != other["output"]:
                notes.append("%s: the output differs from %s's: %r / %r" % (p.name, s.label, out["output"][:60],
                                                                          other["output"][:60]))
    intbench = ours.rows.get("intbench", {}).get("per_iteration")
    print()
    print("goals: intbench %s instructions per iteration (at most 430)" % fmt(intbench, "%.1f"))
    if bcc:
        slow = [p.name for p in programs if p.bcc and not speedup_met(ours, bcc, p.name)]
        print("       at least 1.5 times as fast as bcc (instructions): %s" %
              ("every program" if not slow else "not yet " + ", ".join(slow)))
    if prev:
        bigger = [p.name for p in programs
                  if isinstance(ours.rows[p.name].get("code"), int) and isinstance(prev.rows[p.name].get("code"), int)
                  and ours.rows[p.name]["code"] > prev.rows[p.name]["code"]]
        print("       code no larger than the previous build's: %s" %
              ("every program" if not bigger else "larger in " + ", ".join(bigger)))
    for n in notes:
        print("note: " + n)


def run_notes(name, label, row):
    """What went wrong with one program of one side, as note lines."""
    if row.get("error"):
        return ["%s, %s: %s" % (name, label, row["error"])]
    if row.get("instructions") == "limit":
        return ["%s, %s: did not finish within %s instructions" % (name, label, fmt_int(LIMIT))]
    if row.get("instructions") is None:
        return ["%s, %s: the run failed" % (name, label)]
    return []


def speedup_met(ours, bcc, name):
    a, b = ours.rows[name].get("instructions"), bcc.rows[name].get("instructions")
    if b == "limit" and isinstance(a, int):
        return True
    return isinstance(a, int) and isinstance(b, int) and b >= 1.5 * a


def main():
    ap = argparse.ArgumentParser(description="Speed and size of the generated code (figures only).")
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--options", action="append", help='kcc options of one set, as --options="-o -186" (the default)')
    ap.add_argument("--previous", help="an earlier build directory of ours")
    ap.add_argument("--programs", help="a comma-separated subset of: " + ",".join(p.name for p in PROGRAMS))
    ap.add_argument("--no-dosbox", action="store_true", help="no DOSBox times")
    ap.add_argument("--cycles", type=int, default=3000)
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    option_sets = [o.split() for o in (args.options or ["-o -186"])]
    programs = PROGRAMS
    if args.programs:
        wanted = args.programs.split(",")
        unknown = [w for w in wanted if w not in [p.name for p in PROGRAMS]]
        if unknown:
            ap.error("unknown program: " + ", ".join(unknown))
        programs = [p for p in PROGRAMS if p.name in wanted]
    tree = os.path.abspath(args.build)
    dosrun = os.path.join(tree, "tools", "dosrun", "dosrun")
    for tool in ("kcc/kcc", "kasm/kasm", "kil/kil", "tools/dosrun/dosrun"):
        if not os.access(os.path.join(tree, tool), os.X_OK):
            sys.exit("codegen_bench: no %s in %s" % (tool, tree))
    previous = os.path.abspath(args.previous) if args.previous else None
    have_bcc = shutil.which("bcc") is not None
    use_dosbox = not args.no_dosbox and shutil.which("dosbox") is not None
    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        timer = None
        if use_dosbox:
            timer, _ = build_ours(tree, os.path.join(work, "timer"), Program("dostimer", TIMER_SOURCE), [])
        bcc = Side("bcc") if have_bcc else None
        jobs = []
        if bcc:
            for p in programs:
                if p.bcc:
                    jobs.append(pool.submit(measure, bcc, lambda w, q, d=(): build_bcc(w, q, d), p,
                                            os.path.join(work, "bcc", p.name), dosrun, True))
        sets = []
        for k, options in enumerate(option_sets):
            ours = Side("ours")
            prev = Side("prev") if previous else None
            for side, t in ((ours, tree), (prev, previous)):
                if not side:
                    continue
                for p in programs:
                    build = (lambda t, o: lambda w, q, d=(): build_ours(t, w, q, o, d))(t, options)
                    jobs.append(pool.submit(measure, side, build, p, os.path.join(work, side.label + str(k), p.name),
                                            dosrun, True))
            sets.append((options, ours, prev))
        for j in jobs:
            j.result()
        if use_dosbox:
            timed = []
            for side in [bcc] + [s for _, o, p in sets for s in (o, p)]:
                if not side:
                    continue
                for name, row in side.rows.items():
                    if isinstance(row.get("instructions"), int):
                        timed.append((row, pool.submit(dosbox_time, dosrun, timer, row["exe"], args.cycles)))
            for row, future in timed:
                row["time"] = future.result()
        print("codegen_bench: %s%s%s" % (tree, "; previous " + previous if previous else "",
                                         "; bcc -ansi -Md -O" if bcc else "; bcc not installed"))
        if not use_dosbox:
            print("no DOSBox times (%s)" % ("--no-dosbox" if args.no_dosbox else "dosbox not installed"))
        for options, ours, prev in sets:
            print_option_set(options, ours, bcc, prev, programs, args.cycles if use_dosbox else None)
    return 0


if __name__ == "__main__":
    sys.exit(main())
