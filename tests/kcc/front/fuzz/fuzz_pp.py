#!/usr/bin/env python3
"""Mutation fuzzer for kcc's tokenizer and preprocessor, run by hand (never
by CTest).

kcc ends a run through exit() on fatal messages, so it is fuzzed a process
at a time: sources made from the seeds by byte-, line- and token-level
mutations (preprocessor words, line splices, trigraphs, Shift-JIS bytes) are
run through `kcc -fp`, `kcc -fp -kcp` and kcc_tokens (compile mode, the
token stream the parser would get), all built with -DKESTREL_SANITIZE=ON.
Any run that crashes, hangs, trips a sanitizer, ends with a status kcc
never gives, or (for plain sources) writes a -fp output with another line
count than the source's, or whose clean -fp output gives the parser other
tokens than the source itself, is saved (one case for each kind of fault).

  tests/kcc/front/fuzz/fuzz_pp.py --build build-san --seconds 300 \\
      --out /tmp/pp-fuzz [--compile] [more seed folders or files]

With --compile every source is also compiled (parser and intermediate code).
Once a fault is fixed, its reduced source becomes a case of the end-to-end
tests beside this folder.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

PIECES = [
    "#define ", "#undef ", "#if ", "#ifdef ", "#ifndef ", "#elif ", "#else", "#endif", "#include ",
    "#line ", "#pragma ", "#pragma asm ", "#pragma segment ", "#pragma option -d:Z=1 ", "#pragma echo ",
    "defined", "defined(", "##", "#", "(", ")", ",", "...", "\\\n", "\\\r\n", "??/\n", "??=", "??(", "??<",
    "??*", "\"", "'", "L\"", "L'", "/*", "*/", "//", "\n", "\r\n", " ", "\t", "\\", "0x", "0b", "0q", "077",
    "4294967296", "1u", "2147483648", "-1", "/0", "%0", "<<", ">>", "?", ":", "&&", "||", "!", "~",
    "__LINE__", "__FILE__", "__DATE__", "__TIME__", "__ERROR_NUMBER__", "_KC_VERSION", "F(", "G(", "X",
    "\x81", "\x95\\", "\x82\x60", "\xb6\xde", "\xff", "\x00", "\x1a", "\x01",
    "__VA_ARGS__", "#__VA_ARGS__", ", ## __VA_ARGS__", "_Pragma(", "_Pragma(\"once\")", "#pragma once",
    "#pragma push_macro(\"X\")", "#pragma pop_macro(\"X\")", "\\u3042", "\\U0001F600", "\\u00", "0x1p",
    "p+", "[0] = ", ".x = ", "(int){", "_Bool", "inline", "_Static_assert(", "__STDC_VERSION__", "__func__",
]

SEEDS = [
    b"#define F(a, b) a ## b\n#define G(x) #x\n#define X F(G, (1))\nX F(x, y) G(a \\\n b)\n",
    b"#if defined(X) || 0x10 > 1u && 'a'\nyes\n#elif 1 / 0\n#else\nno\n#endif\n",
    b"#define f(x) x f\nf(f)(1) f\n(2)\n#line 10 \"a.c\"\n__LINE__ __FILE__\n",
    b"char *s = \"a\\\nb\" /* c \\\n */ 'x' L\"w\" L'y';\n// line \\\n comment\n",
    b"#include \"self.h\"\n#pragma asm mov ax, 1\n#pragma segment code, _TEXT\n#pragma echo %d\n",
    "\uff49\uff4e\uff54 \uff58 = \uff11; \"\u8868\" \uff76\uff9e\n".encode("cp932"),
    b"#define V(f, ...) f(0, ## __VA_ARGS__) #__VA_ARGS__\n#define P(x) _Pragma(#x)\nV(g) V(g, 1, (2, 3))\n"
    b"P(push_macro(\"V\"))\n#undef V\nP(pop_macro(\"V\")) V(h,)\n#pragma once\n\\u3042 \"\\u3042\" 0x1.8p-3\n",
]


def mutate(data, rnd):
    out = bytearray(data)
    for _ in range(rnd.randint(1, 6)):
        kind = rnd.randrange(6)
        pos = rnd.randint(0, len(out))
        if kind == 0 and out:  # drop a span
            end = min(len(out), pos + rnd.randint(1, 8))
            del out[pos:end]
        elif kind == 1:  # insert a piece
            out[pos:pos] = rnd.choice(PIECES).encode("latin-1")
        elif kind == 2 and out:  # flip a byte
            i = rnd.randrange(len(out))
            out[i] = rnd.randrange(256)
        elif kind == 3 and out:  # duplicate a span
            end = min(len(out), pos + rnd.randint(1, 40))
            out[pos:pos] = out[pos:end]
        elif kind == 4:  # splice in a part of another seed
            other = rnd.choice(SEEDS)
            a = rnd.randint(0, len(other))
            out[pos:pos] = other[a:a + rnd.randint(1, 60)]
        else:  # repeat a piece many times (nesting, long lines)
            out[pos:pos] = rnd.choice(PIECES).encode("latin-1") * rnd.randint(2, 300)
    return bytes(out[:20000])


def classify(result, timed_out):
    if timed_out:
        return "hang"
    err = result.stderr.decode("latin-1")
    for word in ("AddressSanitizer", "UndefinedBehaviorSanitizer", "runtime error", "LeakSanitizer"):
        if word in err:
            line = next((l for l in err.splitlines() if "#1 " in l or "runtime error" in l), word)
            return word + ":" + line.strip()[:120]
    if result.returncode not in (0, 2, 8, 128, 129, 130):
        return f"status {result.returncode}"
    return None


def keepsLineCount(source):
    """Whether the -fp output must have as many line feeds as the source: it
    includes nothing, ends with a line end, and has no byte that could take
    a line feed as its trail byte."""
    return source.endswith(b"\n") and b"include" not in source and all(c < 0x80 for c in source)


def reparsesAlike(source):
    """Whether the tokens of the -fp output can be compared with those of the
    source: no pragmas (options, echo and pass-through lines act or print
    once only), no clock macros, and no lead byte left alone at the end (no
    text can keep it from taking the next byte written as its trail byte)."""
    alone_at_end = bool(source) and (0x81 <= source[-1] <= 0x9F or 0xE0 <= source[-1] <= 0xFC)
    return not alone_at_end and all(word not in source for word in (b"pragma", b"__DATE__", b"__TIME__"))


def tokenLines(out):
    """The token lines of kcc_tokens' output (confirmations may print too)."""
    return [line for line in out.split(b"\n") if line.startswith(b"T ")]


def run(command, cwd, timeout):
    try:
        r = subprocess.run(command, cwd=cwd, capture_output=True, timeout=timeout)
        return r, False
    except subprocess.TimeoutExpired:
        return None, True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, help="build directory of a -DKESTREL_SANITIZE=ON build")
    ap.add_argument("--seconds", type=float, default=120)
    ap.add_argument("--out", default="/tmp/pp-fuzz")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--compile", action="store_true", help="also compile (parser and generator) each source")
    ap.add_argument("seeds", nargs="*", help="folders or files with more seed sources")
    args = ap.parse_args()
    kcc = os.path.abspath(os.path.join(args.build, "kcc/kcc"))
    tokens = os.path.abspath(os.path.join(args.build, "tests/kcc/front/kcc_tokens"))
    for path in args.seeds:
        files = [os.path.join(path, f) for f in sorted(os.listdir(path))] if os.path.isdir(path) else [path]
        for f in files:
            with open(f, "rb") as fh:
                SEEDS.append(fh.read())
    rnd = random.Random(args.seed)
    os.makedirs(args.out, exist_ok=True)
    seen = set()
    runs = 0
    stop = time.time() + args.seconds
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "self.h"), "wb") as f:
            f.write(b"#include \"self.h\"\n")
        while time.time() < stop:
            source = mutate(rnd.choice(SEEDS), rnd)
            with open(os.path.join(work, "t.c"), "wb") as f:
                f.write(source)
            commands = [[kcc, "-fp:t.i", "t.c"], [kcc, "-kcp", "-cn", "-fp:t.i", "t.c"], [tokens, "t.c"]]
            if args.compile:
                commands.append([kcc, "t.c"])
            statuses = []
            for command in commands:
                r, hung = run(command, work, 20)
                runs += 1
                statuses.append(None if hung else r.returncode)
                fault = classify(r, hung)
                if not fault and "-fp:t.i" in command and r.returncode != 2:
                    with open(os.path.join(work, "t.i"), "rb") as f:
                        output = f.read()
                    if len(statuses) == 1:
                        plain_output = output
                    if keepsLineCount(source) and output.count(b"\n") != source.replace(b"\r\n", b"\n").count(b"\n"):
                        fault = "line count of " + " ".join(command[1:-1])
                if not fault and command[0] == tokens and statuses[0] == 128 and r.returncode == 128 and \
                        reparsesAlike(source) and not any(l.startswith((b"T 16 2 ", b"T 16 3 ")) for l in tokenLines(r.stdout)):
                    # The -fp output of a clean source must give the parser
                    # the same tokens as the source itself (unless a macro
                    # made a '#', which the output cannot keep from starting
                    # a directive).
                    with open(os.path.join(work, "u.c"), "wb") as f:
                        f.write(plain_output)
                    again, hung = run([tokens, "u.c"], work, 20)
                    runs += 1
                    if hung or tokenLines(again.stdout) != tokenLines(r.stdout):
                        fault = "tokens of the -fp output differ"
                if fault and fault not in seen:
                    seen.add(fault)
                    name = os.path.join(args.out, f"case{len(seen)}.c")
                    with open(name, "wb") as f:
                        f.write(source)
                    print(f"{fault}\n  {' '.join(command[:-1])} {name}", flush=True)
    print(f"{runs} runs, {len(seen)} distinct faults")
    return 1 if seen else 0


if __name__ == "__main__":
    sys.exit(main())
