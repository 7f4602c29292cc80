#!/usr/bin/env python3
"""Mutation fuzzer for kasm, run by hand (never by CTest).

kasm ends every run through exit(), so it is fuzzed a process at a time:
sources made from the seeds by line- and token-level mutations, and random
programs of well-formed statements (ProgramGenerator), are assembled by a
kasm binary built with -DKESTREL_SANITIZE=ON, and any run that crashes, hangs,
trips a sanitizer or exceeds the memory limit is saved with its options (one
case for each place of fault).

  tests/kasm/fuzz/fuzz_kasm.py --kasm build-san/kasm/kasm --seconds 600 \
      --out /tmp/kasm-fuzz tests/kasm/fixtures tests/kasm/fuzz/regressions

Saved cases are reduced line by line; once a fault is fixed the reduced
source goes into tests/kasm/fuzz/regressions, which FuzzRegressions
assembles in CI.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

WORDS = """
mov add adc sub sbb cmp and or xor test inc dec neg not mul imul div idiv
push pop pusha popa pushf popf xchg lea lds les lfs lgs lss in out int into
jmp call ret retf retn jz jnz jc jnc ja jb jg jl jcxz jecxz loop loope loopne
loopd loopw movs movsb movsw movsd cmps lods stos scas ins outs rep repe repne
lock shl shr sal sar rol ror rcl rcr shld shrd bt bts btr btc bsf bsr bound
enter leave esc xlat cbw cwd cwde cdq iret nop hlt wait fwait fld fst fstp
fild fist fistp fadd faddp fsub fsubr fmul fdiv fdivr fcom fcomp fcompp
fucom fxch ffree fstsw fnstsw fldcw fstcw fsave frstor fldenv fsin fbld
movzx movsx setz setnz bswap cmpxchg xadd invlpg paddb movq movd psllw
db dw dd df dq dt byte word dword qword tbyte real4 real8 dup offset seg
type length size lengthof sizeof width mask short near far ptr this high
low highword lowword and or not eq ne lt le gt ge mod shl shr segment ends
group assume nothing proc endp uses local label llabel public extrn extern
externdef comm equ textequ struc struct record org align even includelib
includebin dosseg end include comment .radix title %out echo option
.8086 .186 .286 .386 .386p .486 .586 .mmx .8087 .287 .387 .no87 .use16
.use32 if ife ifdef ifndef ifb ifnb ifidn ifdif else elseif endif .err
.errnz .erre proto invoke c pascal stdcall syscall basic fortran use16
use32 para page public stack common memory at place_at readonly private
ax bx cx dx si di bp sp al ah bl bh cl ch dl dh eax ebx ecx edx esi edi ebp
esp cs ds es ss fs gs st cr0 dr7 tr6 mm0 @@ @b @f @curseg @filename @line
@cpu @wordsize @sizestr @catstr $ ? , : :: [ ] ( ) < > + - * / . = ' " ;
; ;-N12 ;-B-4:2:v ;-Z0 ;-Z1 ;-C /* */ // \\ 0 1 2 7Fh 80h 0FFh 0FFFFh
10000h 7FFFFFFFh 80000000h 0FFFFFFFFh 100000000h -1 1.5 1.0E-5 255 256 65535
65536 'a' 'abcd' 'abcde' "x" 30 31 32 33 100 1000 999 10000
macro endm exitm purge for forc irp irpc repeat rept & % ! <> <a,b> ifidni
ifdifi elseifb elseifdef if1 if2 .errb .errdef .if .elseif .else .endif
.while .endw .repeat .until .untilcxz .break .continue .switch .case
.default .endsw .forever == != >= <= && || zero? carry? sign? sbyte sdword
.model tiny small medium compact large huge farstack nearstack os_dos .code
.data .data? .const .fardata .fardata? .stack .startup .exit @code @data
@stack @fardata .xlist .list page subttl %
""".split()

OPTIONS = ["", "/o", "/or", "/of", "/on", "/zi", "/zh", "/z_src:x.c", "/pl", "/q", "/u", "/g1",
           "/se", "/wm", "/w2", "/w0", "/c", "/a", "/zp", "/nowait", "/p", "/dX=5", "/dY",
           "/l", "/l /sa", "/l /n3 /t4", "/l /wu /snml", "/l /t2 /sa /wu"]


def load_seeds(dirs):
    seeds = []
    for d in dirs:
        for root, _, files in os.walk(d):
            for f in sorted(files):
                if f.endswith((".asm", ".inc", ".s")):
                    with open(os.path.join(root, f), "rb") as h:
                        seeds.append(h.read())
    return seeds or [b"c segment\n nop\nc ends\nend\n"]


def random_statement(rng):
    n = rng.randint(1, 7)
    return " ".join(rng.choice(WORDS) for _ in range(n)).encode()


class ProgramGenerator:
    """Random programs made of well-formed statements (data with nested DUP,
    expressions over labels and constants, structures, records, procedures,
    jumps, conditional blocks), so that runs get past the syntax checks."""

    OPS = ["+", "-", "*", "/", " MOD ", " SHL ", " SHR ", " AND ", " OR ", " XOR ", " EQ ", " LT ", " GE "]
    UNARY = ["-", "NOT ", "HIGH ", "LOW ", "LOWWORD ", "HIGHWORD "]
    REGS = ["ax", "bx", "cx", "dx", "si", "di", "bp", "sp", "al", "bl", "cl", "dh"]
    MEMS = ["[bx]", "[bp+2]", "[si+bx-7]", "[di+100h]", "[bp+di]", "es:[bx+si]", "[1234h]"]

    def __init__(self, rng):
        self.rng = rng
        # A tame program keeps its values small, so that it usually
        # assembles and the object writer runs too.
        self.tame = rng.random() < 0.5
        self.labels = []
        self.consts = []
        self.n = 0

    def name(self, kind):
        self.n += 1
        return "%s%d" % (kind, self.n)

    def number(self):
        if self.tame:
            return str(self.rng.randint(0, 9))
        return self.rng.choice(["0", "1", "7", "0FFh", "100h", "7FFFh", "0FFFFh", "10000h", "-1", "1000", "3", "'ab'"])

    def expr(self, depth=0):
        r = self.rng.random()
        if self.tame:
            return self.number() if r < 0.7 or not self.consts else "(%s+%s)" % (self.number(), self.number())
        if depth > 3 or r < 0.3:
            pool = [self.number()] + self.consts[-5:]
            return self.rng.choice(pool)
        if r < 0.4:
            return self.rng.choice(self.UNARY) + "(" + self.expr(depth + 1) + ")"
        if r < 0.5 and self.labels:
            lab = self.rng.choice(self.labels)
            return self.rng.choice(["OFFSET ", "TYPE ", "LENGTH ", "SIZE ", "SIZEOF ", "LENGTHOF ", ""]) + lab
        return "(" + self.expr(depth + 1) + self.rng.choice(self.OPS) + self.expr(depth + 1) + ")"

    def initialisers(self, depth=0):
        items = []
        for _ in range(self.rng.randint(1, 4)):
            r = self.rng.random()
            if r < 0.15 and depth < 4:
                items.append("%d dup (%s)" % (self.rng.choice([0, 1, 2, 3, 10, 300]), self.initialisers(depth + 1)))
            elif r < 0.25:
                items.append("?")
            elif r < 0.35:
                items.append("'%s'" % ("x" * self.rng.randint(0, 2 if self.tame else 5)))
            else:
                items.append(self.expr())
        return ", ".join(items)

    def operand(self):
        r = self.rng.random()
        if r < 0.4:
            return self.rng.choice(self.REGS)
        if r < 0.65:
            return self.rng.choice(["word ptr ", "byte ptr ", ""]) + self.rng.choice(self.MEMS)
        if r < 0.8 and self.labels:
            return self.rng.choice(self.labels)
        return self.expr()

    def statement(self):
        g = self.rng
        r = g.random()
        if r < 0.12:
            lab = self.name("L")
            self.labels.append(lab)
            return lab + ":"
        if r < 0.3:
            lab = self.name("D")
            self.labels.append(lab)
            return "%s %s %s" % (lab, g.choice(["db", "dw", "dd", "dq", "dt", "df", "byte", "sword"]), self.initialisers())
        if r < 0.38:
            c = self.name("K")
            self.consts.append(c)
            return "%s = %s" % (c, self.expr())
        if r < 0.45 and self.labels:
            return "%s %s" % (g.choice(["jmp", "jz", "jnz", "loop", "call", "jcxz", "ja"]),
                              g.choice(["", "short ", "near ptr ", "far ptr "]) + g.choice(self.labels))
        if r < 0.5:
            if self.tame:
                if g.random() < 0.6:
                    return g.choice(["align %d" % g.choice([1, 2, 4, 16]), "even"])
                known = list(self.labels)  # labels of a branch not taken stay undefined
                text = "if %s\n%s\nelse\n%s\nendif" % (self.expr(), self.statement(), self.statement())
                self.labels = known
                return text
            return g.choice(["org %s" % self.expr(), "align %d" % g.choice([1, 2, 4, 16, 3]), "even",
                             "if %s" % self.expr(), "else", "endif"])
        if r < 0.55:
            s, f = self.name("S"), self.name("F")
            return "%s struc\n%s dw %s\n %s db %s\n%s ends\n%s %s <%s>" % (
                s, f, self.initialisers(), self.name("G"), self.initialisers(), s, self.name("V"), s,
                "" if self.tame else self.expr())
        if r < 0.6:
            rec, a, b = self.name("R"), self.name("A"), self.name("B")
            return "%s record %s:%d, %s:%d=%s\n%s %s <%s>\n dd MASK %s, WIDTH %s" % (
                rec, a, g.randint(1, 16), b, g.randint(1, 17), self.expr(), self.name("W"), rec, self.expr(), a, rec)
        if r < 0.65:
            p = self.name("P")
            return "%s proc %s uses %s, x%s:word, y%s:dword\n local t%s[%d]:word\n mov ax, x%s\n ret\n%s endp" % (
                p, g.choice(["near", "far", "c", "pascal"]), g.choice(["si", "di bx", "es"]), p, p, p,
                g.randint(1, 4), p, p)
        if g.random() < 0.2 and not self.tame:
            insn = g.choice(["mov", "add", "sub", "cmp", "and", "xor", "test", "shl", "rcr", "imul", "push", "pop",
                             "inc", "neg", "lea", "xchg", "in", "out", "int", "les", "fld", "fistp", "movs"])
            return " %s %s" % (insn, ", ".join(self.operand() for _ in range(g.randint(0, 3))))
        # Mostly instructions of a valid form, so that runs go deep.
        form = g.choice(["mov R,I", "add R,M", "sub M,R", "cmp R,R", "and M,I", "xor R,I", "test R,M", "shl R,1",
                         "rcr M,cl", "imul M", "push W", "pop W", "inc M", "neg R", "lea R,M", "xchg R,M",
                         "mov R,L", "mov L,R", "les R,M", "fld qword ptr M", "fistp word ptr M", "movsw",
                         "rep stosb", "mov ax,seg L", "mov bx,offset L", "in al,dx", "int 21h"])
        wide = g.random() < 0.7
        out = []
        for ch in form:
            if ch == "R":
                out.append(g.choice(["ax", "bx", "cx", "dx", "si", "di"] if wide else ["al", "bl", "ch", "dl"]))
            elif ch == "W":
                out.append(g.choice(["ax", "bx", "cx", "dx", "si", "di", "es", "ds"]))
            elif ch == "M":
                out.append(("word ptr " if wide else "byte ptr ") + g.choice(self.MEMS))
            elif ch == "I":
                out.append(self.expr())
            elif ch == "L":
                out.append(g.choice(self.labels) if self.labels else "0")
            else:
                out.append(ch)
        return " " + "".join(out)

    def condition(self, depth=0):
        g = self.rng
        r = g.random()
        if depth < 3 and r < 0.2:
            return "(%s %s %s)" % (self.condition(depth + 1), g.choice(["&&", "||"]), self.condition(depth + 1))
        if r < 0.3:
            return "!" + self.condition(depth + 1)
        if r < 0.4:
            return g.choice(["ZERO?", "CARRY?", "SIGN?", "OVERFLOW?", "PARITY?", "1", "0"])
        left = g.choice(self.REGS + (self.labels[-3:] if self.labels else []))
        return "%s %s %s" % (left, g.choice(["==", "!=", ">", "<", ">=", "<=", "&"]), self.expr())

    def control(self, depth=0):
        """A high-level block (.IF, .WHILE, .REPEAT, .SWITCH) with a body."""
        g = self.rng
        body = lambda: "\n".join(self.control(depth + 1) if depth < 4 and g.random() < 0.3 else self.statement()
                                 for _ in range(g.randint(0, 3)))
        kind = g.randrange(4)
        if kind == 0:
            text = ".if %s\n%s\n" % (self.condition(), body())
            for _ in range(g.randint(0, 2)):
                text += ".elseif %s\n%s\n" % (self.condition(), body())
            if g.random() < 0.5:
                text += ".else\n%s\n" % body()
            return text + ".endif"
        brk = g.choice(["", ".break", ".continue", ".break .if %s" % self.condition(),
                        ".continue .if %s" % self.condition()])
        if kind == 1:
            return ".while %s\n%s\n%s\n.endw" % (self.condition(), brk, body())
        if kind == 2:
            end = g.choice([".until %s" % self.condition(), ".untilcxz", ".untilcxz cx == 3", ".forever"])
            return ".repeat\n%s\n%s\n%s" % (body(), brk, end)
        cases = "\n".join(".case %s\n%s" % (self.expr(), body()) for _ in range(g.randint(0, 3)))
        return ".switch %s\n%s\n%s\n.endsw" % (g.choice(self.REGS), cases, ".default\n.break" if g.random() < 0.5 else "")

    def macro(self):
        """A macro or repeat block and its uses: parameters with defaults,
        LOCAL, "&" joins, "%" arguments, EXITM in IF, nested definitions and
        recursion, FOR/FORC/REPT."""
        g = self.rng
        m = self.name("M")
        kind = g.randrange(5)
        if kind == 0:
            text = "%s macro a, b\n local l\nl: db a\n ifnb <b>\n dw b&0\n endif\n db '&a&'\nendm" % m
            for _ in range(g.randint(1, 4)):
                text += "\n%s %s" % (m, g.choice(["1", "<2, 3>", "%%(%s)" % self.expr(), "4, 5", "x!>y", "1, 2, 3", ""]))
            return text
        if kind == 1:
            n = g.randint(0, 120)
            return "%s macro n\n if n LE 0\n exitm\n endif\n nop\n %s %%(n-1)\nendm\n%s %d" % (m, m, m, n)
        if kind == 2:
            return "%s macro x\n%s&x macro\n db x\n endm\nendm\n%s 7\n%s7\npurge %s7\n%s7" % (m, m, m, m, m, m)
        if kind == 3:
            return g.choice(["rept %s\n %s\nendm" % (self.expr(), g.choice(["nop", "inc ax", "db 1, 2", "dw $"])),
                             "irp v, <%s>\n db v\nendm" % ", ".join(self.number() for _ in range(g.randint(0, 5))),
                             "irpc c, %s\n db '&c&'\n exitm\nendm" % g.choice(["abc", "<a b>", "", "x" * 300])])
        return "%s macro\n .if ax == 1\n  inc bx\n .endif\nendm\n%s\n%s" % (m, m, m)

    def model_program(self):
        """A program with simplified segments."""
        g = self.rng
        lines = [g.choice([".8086", ".186", ".286"]),
                 ".model %s" % g.choice(["tiny", "small", "medium", "compact", "large", "huge", "small, c",
                                         "large, pascal, farstack", "medium, os_dos"]),
                 g.choice([".stack", ".stack 200h", ""])]
        for _ in range(g.randint(1, 6)):
            lines.append(g.choice([".data", ".data?", ".const", ".fardata", ".fardata? fb", ".code", ".code k_TEXT"]))
            for _ in range(g.randint(1, 15)):
                r = g.random()
                lines.append(self.macro() if r < 0.15 else self.control() if r < 0.35 else self.statement())
        lines += [".code", ".startup", g.choice([".exit", ".exit 3", ".exit %s" % self.expr()]), "end"]
        return "\n".join(lines).encode() + b"\n"

    def program(self):
        g = self.rng
        if g.random() < 0.3:
            return self.model_program()
        lines = [g.choice([".8086", ".186", ".286", ".386", ".8087", ".387"])]
        segs = [self.name("C") for _ in range(g.randint(1, 3))]
        if g.random() < 0.5:
            lines.append("grp group " + ", ".join(segs))
        for seg in segs:
            lines.append("%s segment %s %s" % (seg, g.choice(["", "byte", "para", "page"]),
                                               g.choice(["", "public", "common", "'CODE'", "use32"])))
            lines.append("assume cs:%s, ds:%s" % (seg, g.choice(segs + ["grp", "nothing"])))
            for _ in range(g.randint(5, 60)):
                r = g.random()
                lines.append(self.macro() if r < 0.1 else self.control() if r < 0.2 else self.statement())
            lines.append("%s ends" % seg)
        lines.append("end " + (self.labels[0] if self.labels and g.random() < 0.5 else ""))
        return "\n".join(lines).encode() + b"\n"


def mutate(src, seeds, rng):
    lines = src.split(b"\n")
    for _ in range(rng.randint(1, 6)):
        op = rng.randrange(9)
        i = rng.randrange(len(lines)) if lines else 0
        if op == 0 and lines:
            del lines[i]
        elif op == 1 and lines:
            lines.insert(i, lines[rng.randrange(len(lines))])
        elif op == 2:
            lines.insert(i, random_statement(rng))
        elif op == 3 and lines:
            toks = lines[i].split(b" ")
            toks[rng.randrange(len(toks))] = rng.choice(WORDS).encode()
            lines[i] = b" ".join(toks)
        elif op == 4 and lines and lines[i]:
            b = bytearray(lines[i])
            b[rng.randrange(len(b))] = rng.randrange(256)
            lines[i] = bytes(b)
        elif op == 5:
            other = rng.choice(seeds).split(b"\n")
            k = rng.randrange(len(other))
            lines[i:i] = other[k:k + rng.randint(1, 20)]
        elif op == 6 and lines:
            lines[i] = lines[i] * rng.randint(2, 40)
        elif op == 7 and lines:
            j = rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
        elif op == 8 and lines:
            # Deep nesting and long repetitions.
            w = rng.choice([b"(", b"[", b"1 dup (", b"<", b"/*", b"if 1\n", b" && ax", b" || !bx", b".if ax\n",
                            b"m macro\n", b"rept 2\n"])
            # Condition chains also very long: their code is generated recursively.
            lines[i] = lines[i] + w * rng.randint(10, 40000 if b"ax" in w or b"bx" in w else 400)
    return b"\n".join(lines)


def run(kasm, workdir, src, opts, timeout):
    path = os.path.join(workdir, "f.asm")
    with open(path, "wb") as h:
        h.write(src)
    for f in ("inc.inc", "bin.dat"):
        p = os.path.join(workdir, f)
        if not os.path.exists(p):
            with open(p, "wb") as h:
                h.write(b"nop\n" if f.endswith(".inc") else bytes(range(256)))
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=0:hard_rss_limit_mb=1500:allocator_may_return_null=0"
    env["UBSAN_OPTIONS"] = "halt_on_error=1:print_stacktrace=1"
    args = [kasm, "f.asm", "/s"] + [w for o in opts for w in o.split()]
    try:
        p = subprocess.run(args, cwd=workdir, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "hang"
    err = p.stderr.decode("latin-1")
    if p.returncode < 0 or p.returncode not in (0, 1, 2):
        return "exit %d: %s" % (p.returncode, err[-2000:])
    if "Sanitizer" in err or "runtime error" in err:
        # The line naming the fault and the stack under it, then the end of
        # the report.
        lines = err.splitlines()
        first = next((i for i, l in enumerate(lines) if "ERROR:" in l or "runtime error" in l), 0)
        return "sanitizer: " + "\n".join(lines[first:first + 16]) + "\n...\n" + err[-2000:]
    return None


def signature_of(fault):
    """The place of a fault: the first source position a sanitizer names,
    else the first line of the report."""
    for line in fault.splitlines():
        for word in line.split():
            if ".cpp:" in word or ".h:" in word:
                return word.rstrip(":")
    return fault.splitlines()[0][:80] if fault else ""


def reduce(kasm, workdir, src, opts, timeout, kind):
    lines = src.split(b"\n")
    chunk = max(1, len(lines) // 2)
    while chunk >= 1:
        i = 0
        while i < len(lines):
            trial = lines[:i] + lines[i + chunk:]
            r = run(kasm, workdir, b"\n".join(trial), opts, timeout)
            if r is not None and r.split(":")[0] == kind.split(":")[0]:
                lines = trial
            else:
                i += chunk
        chunk //= 2
    return b"\n".join(lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kasm", required=True)
    ap.add_argument("--seconds", type=int, default=300)
    ap.add_argument("--out", default="kasm-fuzz-out")
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--timeout", type=float, default=10)
    ap.add_argument("dirs", nargs="*")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    seeds = load_seeds(a.dirs)
    os.makedirs(a.out, exist_ok=True)
    kasm = os.path.abspath(a.kasm)
    end = time.time() + a.seconds
    runs = found = 0
    seen = set()  # one saved case per kind of fault
    with tempfile.TemporaryDirectory() as work:
        while time.time() < end:
            if rng.random() < 0.5:
                src = ProgramGenerator(rng).program()
                if rng.random() < 0.5:
                    src = mutate(src, seeds, rng)
            else:
                src = mutate(rng.choice(seeds), seeds, rng)
            opts = rng.sample(OPTIONS, rng.randint(0, 3))
            runs += 1
            r = run(kasm, work, src, opts, a.timeout)
            if r is None:
                continue
            signature = signature_of(r)
            if signature in seen:
                continue
            seen.add(signature)
            found += 1
            small = reduce(kasm, work, src, opts, a.timeout, r)
            name = os.path.join(a.out, "case%04d" % found)
            with open(name + ".asm", "wb") as h:
                h.write(small)
            with open(name + ".txt", "w") as h:
                h.write("options: %s\n%s\n" % (" ".join(opts), r))
            print("found", name, r.splitlines()[0] if r else "", flush=True)
    print("runs %d, faults %d (seed %d)" % (runs, found, a.seed))


if __name__ == "__main__":
    sys.exit(main())
