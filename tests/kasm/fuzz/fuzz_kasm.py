#!/usr/bin/env python3
"""Mutation fuzzer for kasm, run by hand (never by CTest).

kasm ends every run through exit(), so it is fuzzed a process at a time:
sources made from the seeds by line- and token-level mutations (and random
statements built from the assembler's own vocabulary) are assembled by a
kasm binary built with -DKESTREL_SANITIZE=ON, and any run that crashes, hangs,
trips a sanitizer or exceeds the memory limit is saved with its options.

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
""".split()

OPTIONS = ["", "/o", "/or", "/of", "/on", "/zi", "/zh", "/z_src:x.c", "/pl", "/q", "/u", "/g1",
           "/se", "/wm", "/w2", "/w0", "/c", "/a", "/zp", "/nowait", "/p", "/dX=5", "/dY"]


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
            w = rng.choice([b"(", b"[", b"1 dup (", b"<", b"/*", b"if 1\n"])
            lines[i] = lines[i] + w * rng.randint(10, 400)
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
    args = [kasm, "f.asm", "/s"] + [o for o in opts if o]
    try:
        p = subprocess.run(args, cwd=workdir, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "hang"
    err = p.stderr.decode("latin-1")
    if p.returncode < 0 or p.returncode not in (0, 1, 2):
        return "exit %d: %s" % (p.returncode, err[-2000:])
    if "Sanitizer" in err or "runtime error" in err:
        return "sanitizer: " + err[-3000:]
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
