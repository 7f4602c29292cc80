"""A run of many seeds over configurations of the option matrix, in
parallel, with a summary of the outcomes per configuration and the failing
programs kept for reduction."""
import argparse
import multiprocessing
import os
import shutil
import sys
import tempfile
import time

import toolchain


def parse_seeds(text):
    """Seeds from "1-100", "5,9,12" or a mix ("1-10,20")."""
    seeds = []
    for part in text.split(","):
        if "-" in part:
            lo, hi = part.split("-")
            seeds += range(int(lo), int(hi) + 1)
        elif part:
            seeds.append(int(part))
    return seeds


def arguments(description, default_configs="*"):
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--build", default=os.path.join(toolchain.ROOT, "build"), help="build directory of this tree")
    ap.add_argument("--seeds", default="1-100", help='seeds, e.g. "1-1000" or "3,17,40-50"')
    ap.add_argument("--configs", default=default_configs,
                    help='configurations: comma-separated name patterns such as "al_*_or" (default: %(default)s)')
    ap.add_argument("-j", "--jobs", type=int, default=min(8, os.cpu_count() or 1), help="programs built at once")
    ap.add_argument("--keep", default="random-failures", help="folder for the failing programs")
    ap.add_argument("--quiet", action="store_true", help="print only the summary")
    ap.add_argument("--dosbox", action="store_true", help="run the programs under DOSBox (slow)")
    return ap


class Result:
    """The outcome of one seed: per configuration name, the failure (None
    for a pass) and a line of detail."""

    def __init__(self, seed, skipped=None):
        self.seed, self.skipped = seed, skipped
        self.outcomes = {}
        self.details = {}


class Job:
    """Runs one seed: `check(seed, workdir, tools, configs, keep)` returns a
    Result. Picklable, for the worker processes."""

    def __init__(self, check, build, configs, keep, dosbox):
        self.check, self.build, self.configs, self.keep, self.dosbox = check, build, configs, keep, dosbox

    def __call__(self, seed):
        tools = toolchain.Tools(self.build)
        tools.dosbox = self.dosbox
        with tempfile.TemporaryDirectory(prefix="random-%s-" % seed) as workdir:
            return self.check(seed, workdir, tools, self.configs, self.keep)


def run(args, check):
    """Runs check over every seed and prints the summary; returns the exit
    status (1 when any configuration failed)."""
    configs = toolchain.select(args.configs)
    seeds = parse_seeds(args.seeds)
    toolchain.Tools(args.build)  # stops early when the tree is not built
    job = Job(check, args.build, configs, os.path.abspath(args.keep), args.dosbox)
    start = time.time()
    results = []
    if args.jobs > 1:
        with multiprocessing.Pool(args.jobs) as pool:
            for r in pool.imap_unordered(job, seeds):
                results.append(r)
                report_seed(r, args.quiet)
    else:
        for s in seeds:
            r = job(s)
            results.append(r)
            report_seed(r, args.quiet)
    failed = summary(results, configs, time.time() - start)
    if failed:
        print("failing programs kept in", os.path.abspath(args.keep))
    return 1 if failed else 0


def report_seed(r, quiet):
    if r.skipped:
        if not quiet:
            print("%s skipped: %s" % (r.seed, r.skipped), flush=True)
        return
    bad = [(c, f) for c, f in r.outcomes.items() if f is not None]
    if bad:
        print("%s FAIL %s" % (r.seed, " ".join("%s=%s" % cf for cf in sorted(bad))), flush=True)
        for c, _ in sorted(bad):
            if r.details.get(c):
                print("    %s: %s" % (c, r.details[c]), flush=True)
    elif not quiet:
        print("%s pass" % r.seed, flush=True)


def summary(results, configs, seconds):
    """Prints a table of outcomes per configuration; returns the number of
    failed runs."""
    kinds = toolchain.OUTCOMES
    print()
    print("%-24s %6s %6s" % ("configuration", "runs", "pass") + "".join(" %7s" % k[:7] for k in kinds))
    total = {k: 0 for k in kinds + ["runs", "pass"]}
    for c in configs:
        row = {k: 0 for k in kinds + ["runs", "pass"]}
        for r in results:
            if c.name in r.outcomes:
                f = r.outcomes[c.name]
                row["runs"] += 1
                row[f or "pass"] += 1
        for k in row:
            total[k] += row[k]
        print("%-24s %6d %6d" % (c.name, row["runs"], row["pass"]) + "".join(" %7d" % row[k] for k in kinds))
    print("%-24s %6d %6d" % ("all", total["runs"], total["pass"]) + "".join(" %7d" % total[k] for k in kinds))
    skipped = sum(1 for r in results if r.skipped)
    failed_seeds = sum(1 for r in results if any(f is not None for f in r.outcomes.values()))
    print("%d seeds (%d skipped), %d with a failure; %d of %d runs pass (%.1f %%); %.0f s" % (
        len(results), skipped, failed_seeds, total["pass"], total["runs"],
        100.0 * total["pass"] / max(total["runs"], 1), seconds))
    return total["runs"] - total["pass"]


def keep_files(keep, seed, workdir, names, config=None, notes=None):
    """Copies the named files of a failing run into keep/seed/ (the
    configuration's files get its name as prefix) and writes its notes."""
    dest = os.path.join(keep, str(seed))
    os.makedirs(dest, exist_ok=True)
    for name in names:
        src = os.path.join(workdir, name)
        if os.path.exists(src):
            target = name if config is None else "%s.%s" % (config, os.path.basename(name))
            shutil.copyfile(src, os.path.join(dest, target))
    if notes:
        with open(os.path.join(dest, "%s.txt" % (config or "notes")), "w") as f:
            f.write(notes)


def main_guard(fn):
    try:
        sys.exit(fn())
    except KeyboardInterrupt:
        sys.exit(130)
