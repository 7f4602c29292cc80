"""Building C programs with kcc, kasm and kil in the configurations of the
option matrix, running them under the emulator runner, and building the
same programs with gcc for the AVR and running them under simavr (a
compiler with the same data model: 16-bit int, 32-bit long, signed char)."""
import fnmatch
import os
import re
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MODELS = ["as", "ac", "am", "al"]
OPTIMIZATIONS = {"default": [], "o": ["-o"], "or": ["-or"], "opt": ["-oge", "-ogc", "-ogl"]}
WARNING = "警告".encode("cp932")
# kasm warns that a far call to a procedure of the same segment could be
# near; it stays far because the procedure returns far.
EXPECTED_WARNINGS = [b"A.4000 : (call)"]
# Ways a configuration can fail, in the order of the summary's columns.
OUTCOMES = ["kcc", "kcc-crash", "kasm", "kasm-warning", "kil", "kil-warning", "wrong", "crash", "timeout"]


class Config:
    """One configuration: memory model, processor, floating point and
    optimisation set."""

    def __init__(self, model, cpu186, emul, opt):
        self.model, self.cpu186, self.emul, self.opt = model, cpu186, emul, opt

    @property
    def name(self):
        return "%s_%s_%s_%s" % (self.model, "186" if self.cpu186 else "8086", "emul" if self.emul else "8087", self.opt)

    def kcc_options(self):
        return ["-" + self.model] + (["-186"] if self.cpu186 else []) + (["-emul"] if self.emul else []) + \
            OPTIMIZATIONS[self.opt]


def matrix():
    return [Config(m, c, e, o) for m in MODELS for c in (False, True) for e in (False, True) for o in OPTIMIZATIONS]


def select(patterns):
    """The configurations whose names match one of the comma-separated
    shell patterns (for example "al_*_or,as_8086_8087_default")."""
    chosen = [c for c in matrix() if any(fnmatch.fnmatch(c.name, p) for p in patterns.split(","))]
    if not chosen:
        raise SystemExit("no configuration matches %r" % patterns)
    return chosen


class Tools:
    """Where the programs are, from a build directory of this tree."""

    def __init__(self, build):
        build = os.path.abspath(build)
        self.kcc = os.path.join(build, "kcc", "kcc")
        self.kasm = os.path.join(build, "kasm", "kasm")
        self.kil = os.path.join(build, "kil", "kil")
        self.dosrun = os.path.join(build, "tools", "dosrun", "dosrun")
        self.dosbox = False  # run programs under DOSBox instead of the emulator runner
        # kcc and kil find the runtime library's headers and libraries beside
        # themselves in the build tree.
        runtime = os.path.join(build, "lib", "kestrel")
        for path in (self.kcc, self.kasm, self.kil, self.dosrun, runtime):
            if not os.path.exists(path):
                raise SystemExit("missing %s: build the tree first" % path)


class Outcome:
    """`failure` is an entry of OUTCOMES or None; `output` the program's
    standard output; `messages` what the failing step printed."""

    def __init__(self, failure=None, output="", messages="", exit_code=None):
        self.failure, self.output, self.messages, self.exit_code = failure, output, messages, exit_code


# Variables that would point kcc and kil at another runtime library.
RUNTIME_VARIABLES = ("KILOBJ", "KCLIB", "KESTREL_RUNTIME")


def run(args, cwd, timeout):
    env = {k: v for k, v in os.environ.items() if k not in RUNTIME_VARIABLES}
    try:
        p = subprocess.run(args, cwd=cwd, capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL, env=env)
        return p.returncode, p.stdout + p.stderr
    except subprocess.TimeoutExpired as e:
        return None, (e.stdout or b"") + (e.stderr or b"")


def unexpected_warning(out):
    for line in out.split(b"\n"):
        if WARNING in line and not any(w in line for w in EXPECTED_WARNINGS):
            return True
    return False


def first_error(messages):
    """The first error line of a failing step's messages (its first line
    when none says error)."""
    lines = [line.strip() for line in messages.split("\n") if line.strip() and "Version" not in line]
    errors = [line for line in lines if "エラー" in line]
    return (errors or lines or [""])[0][:200]


def text(out):
    return out.decode("cp932", "replace")


def build(tools, workdir, source, config, extra=()):
    """Compiles, assembles and links workdir/source; returns (Outcome or
    None, path of the program)."""
    stem = os.path.splitext(source)[0]
    args = [tools.kcc, source, "-fa:%s.asm" % stem] + config.kcc_options() + list(extra)
    rc, out = run(args, workdir, 120)
    if rc not in (128, 129):
        return Outcome("kcc" if rc in (2, 130) else "kcc-crash", messages=text(out), exit_code=rc), None
    rc, out = run([tools.kasm, stem + ".asm", "/w2"], workdir, 120)
    if rc != 0:
        return Outcome("kasm", messages=text(out), exit_code=rc), None
    if unexpected_warning(out):
        return Outcome("kasm-warning", messages=text(out)), None
    rc, out = run([tools.kil, stem + ".obj"], workdir, 60)
    if rc != 0:
        return Outcome("kil", messages=text(out), exit_code=rc), None
    if WARNING in out:
        return Outcome("kil-warning", messages=text(out)), None
    return None, os.path.join(workdir, stem + ".exe")


def run_dos(tools, program, limit=200000000):
    """Runs a program under the emulator runner (or DOSBox); returns
    (output, exit code, failure or None)."""
    runner = ["--dosbox", "--timeout", "120"] if tools.dosbox else ["--limit", str(limit)]
    rc, out = run([tools.dosrun] + runner + [program], os.path.dirname(program), 300)
    output = out.decode("latin-1").replace("\r\n", "\n")
    if rc is None or (rc == 125 and ("instruction limit" in output or "did not finish in time" in output)):
        return output, rc, "timeout"
    if rc == 125:
        return output, rc, "crash"
    return output, rc, None


def build_and_run(tools, workdir, source, config, judge, extra=(), limit=200000000):
    """The outcome of one configuration. judge(output, exit code) says
    whether the run's result is right; limit caps the instructions run."""
    failure, program = build(tools, workdir, source, config, extra)
    if failure is not None:
        return failure
    output, rc, failure = run_dos(tools, program, limit)
    if failure is None and not judge(output, rc):
        failure = "wrong" if rc in (0, 1) else "crash"
    return Outcome(failure, output, exit_code=rc)


def avr_run(workdir, source, defines=(), includes=(), timeout=120, level="-O1"):
    """Builds source with gcc for the AVR and runs it under simavr; returns
    its output lines, or None when it cannot be built or does not end."""
    elf = os.path.join(workdir, "avr.elf")
    args = ["avr-gcc", "-mmcu=atmega2560", level, "-fwrapv", "-fno-strict-aliasing", "-w", "-o", elf, source]
    args += ["-D" + d for d in defines] + ["-I" + i for i in includes]
    rc, _ = run(args, workdir, 300)
    if rc != 0:
        return None
    rc, out = run(["simavr", "-m", "atmega2560", "-f", "16000000", elf], workdir, timeout)
    if rc is None:
        return None
    clean = re.sub(r"\x1b\[[0-9;]*m", "", out.decode("latin-1"))
    # simavr shows each line of the serial output with a "." at its end
    return [line[:-1] for line in clean.split("\n") if line.endswith(".")]


def have_avr():
    from shutil import which
    return which("avr-gcc") is not None and which("simavr") is not None
