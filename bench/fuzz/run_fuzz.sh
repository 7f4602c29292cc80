#!/bin/sh
# Runs the libFuzzer targets of a KESTREL_FUZZ build, each for a given time,
# and prints one line of figures per target: executions, coverage, corpus
# size and the crashes found (saved under WORK/crashes/TARGET/).
#
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKESTREL_FUZZ=ON
#   cmake --build build-fuzz
#   bench/fuzz/run_fuzz.sh --seconds 600 --build build-fuzz [--seed N] [TARGET...]
#
# Targets: kcc_fuzz kasm_fuzz kil_fuzz klib_fuzz dosrun_fuzz (default: all,
# run one after another; start several scripts for parallel runs). Seeds are
# made from the test fixtures with the build's own programs on the first run
# into WORK/seeds (default WORK: BUILD/fuzz-work); the corpus grows in
# WORK/corpus and is kept between runs. The checked-in regression inputs of
# tests/fuzz/regressions/TARGET are always part of the seeds. --seed fixes
# libFuzzer's random seed (0, the default, picks one). Exit status 1 when a
# target found a crash.
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
seconds=60
build=build-fuzz
work=
seed=0
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "run_fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
build=$(cd "$build" && pwd)
[ -n "$work" ] || work=$build/fuzz-work
mkdir -p "$work"
work=$(cd "$work" && pwd)
[ $# -gt 0 ] || set -- kcc_fuzz kasm_fuzz kil_fuzz klib_fuzz dosrun_fuzz

# Copies each file to DIR with the mode byte MODE in front.
with_mode() {
  mode=$1 into=$2
  shift 2
  for f in "$@"; do
    [ -f "$f" ] || continue
    out=$into/$mode-$(basename "$f")
    { printf "\\$(printf %03o "$mode")"; cat "$f"; } >"$out"
  done
}

# Objects assembled by the build's kasm from the assembler fixtures, and from
# NASM for the linker's own fixtures.
make_objects() {
  objects=$work/objects
  [ -d "$objects" ] && return 0
  mkdir -p "$objects.tmp"
  for f in "$src"/tests/kasm/fixtures/*.asm "$src"/tests/kasm/fixtures/kcc/*.asm "$src"/tests/kil/kasm/*.asm \
           "$src"/examples/*.asm; do
    name=$(basename "$f" .asm)
    (cd "$objects.tmp" && "$build/kasm/kasm" "/fo$name.obj" "$f" >/dev/null 2>&1) || rm -f "$objects.tmp/$name.obj"
  done
  if command -v nasm >/dev/null; then
    for f in "$src"/tests/kil/nasm/*.asm; do
      nasm -f obj -o "$objects.tmp/nasm_$(basename "$f" .asm).obj" "$f" >/dev/null 2>&1 || true
    done
  fi
  (cd "$objects.tmp" && "$build/klib/klib" lib.klb hello.obj helper.obj /nologo >/dev/null 2>&1) || true
  (cd "$objects.tmp" && "$build/kil/kil" hello.obj /nologo >/dev/null 2>&1) || true
  (cd "$objects.tmp" && "$build/kil/kil" hll_tiny_com.obj /c /nologo >/dev/null 2>&1) || true
  (cd "$objects.tmp" && "$build/kil/kil" program.obj /nologo >/dev/null 2>&1) || true
  mv "$objects.tmp" "$objects"
}

make_seeds() {
  seeds=$work/seeds/$1
  [ -d "$seeds" ] && return 0
  mkdir -p "$seeds.tmp"
  case $1 in
    kcc_fuzz)
      for m in 0 1 5; do
        with_mode $m "$seeds.tmp" $(find "$src/tests" "$src/examples" -name '*.c')
      done ;;
    kasm_fuzz)
      for m in 0 1; do
        with_mode $m "$seeds.tmp" "$src"/tests/kasm/fixtures/*.asm "$src"/tests/kasm/fixtures/kcc/*.asm \
          "$src"/tests/kasm/fuzz/regressions/*.asm "$src"/tests/kil/kasm/*.asm "$src"/examples/*.asm
      done ;;
    kil_fuzz)
      make_objects
      for m in 0 2 3 5; do with_mode $m "$seeds.tmp" "$work"/objects/*.obj; done
      with_mode 1 "$seeds.tmp" "$work"/objects/*.klb ;;
    klib_fuzz)
      make_objects
      with_mode 0 "$seeds.tmp" "$work"/objects/*.klb "$work"/objects/hello.obj
      with_mode 1 "$seeds.tmp" "$work"/objects/*.klb
      with_mode 2 "$seeds.tmp" "$work"/objects/*.klb
      with_mode 3 "$seeds.tmp" "$work"/objects/*.obj ;;
    dosrun_fuzz)
      make_objects
      cp "$work"/objects/*.exe "$work"/objects/*.com "$seeds.tmp"/ 2>/dev/null || true ;;
  esac
  mv "$seeds.tmp" "$seeds"
}

status=0
for target in "$@"; do
  binary=$build/tests/fuzz/$target
  [ -x "$binary" ] || { echo "run_fuzz.sh: $binary is not built" >&2; exit 2; }
  make_seeds "$target"
  corpus=$work/corpus/$target crashes=$work/crashes/$target
  regressions=$src/tests/fuzz/regressions/$target
  mkdir -p "$corpus" "$crashes"
  [ -d "$regressions" ] || regressions=
  before=$(ls "$crashes" | wc -l)
  log=$work/$target.log
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$binary" -seed="$seed" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3000 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" "$work/seeds/$target" $regressions >"$log" 2>&1 || true
  after=$(ls "$crashes" | wc -l)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  feat=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-12s %6ss  executions %-9s coverage %-6s features %-7s corpus %-6s new crashes %s\n' \
    "$target" "$seconds" "${execs:-?}" "${cov:-?}" "${feat:-?}" "$(ls "$corpus" | wc -l)" "$((after - before))"
  if [ "$after" -gt "$before" ]; then
    status=1
    echo "  see $log and $crashes"
  fi
done
exit $status
