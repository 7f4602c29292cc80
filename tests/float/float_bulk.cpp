// Verifies the floating-point runtime on many generated operands, by hand
// (not a test):
//   build/tests/float/float_bulk arith|format|parse|math|math-emul [COUNT] [SEED] [CPU MODEL]
// builds the program for the part (programs/arith.c with the emulator
// library, programs/format.c, programs/parse.c, programs/math.c with the
// coprocessor or the emulator library; 8086 small unless given),
// runs it on the emulator runner in batches and compares every result with
// the host (IEEE arithmetic bit for bit, glibc's printf, glibc's strtod,
// glibc's math functions within an ulp). Prints the counts (for math, per
// function: identical to glibc, an ulp away, further but within an ulp of
// the long double result) and exits with 1 when any result is wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "tests/float/support/conversions.h"
#include "tests/float/support/float_programs.h"
#include "tests/float/support/mathcases.h"
#include "tests/float/support/operands.h"

namespace {

using namespace floattest;

struct Totals {
  size_t done = 0, mismatches = 0;
  void add(const Comparison& c, size_t n) {
    done += n;
    mismatches += c.mismatches;
    std::fputs(c.report.c_str(), stdout);
  }
};

void arith(const Program& p, std::mt19937_64& random, size_t count, Totals& t) {
  std::map<std::string, size_t> perOp;
  std::vector<Record> batch = edgeRecords();
  for (bool edges = true; t.done < count; edges = false) {
    if (!edges) batch = randomRecords(random, std::min<size_t>(50000, count - t.done));
    t.add(compare(batch, p.run(encode(batch)), false), batch.size());
    for (const Record& r : batch) ++perOp[opName(r.op)];
  }
  for (auto& [op, n] : perOp) std::printf("%-14s %zu\n", op.c_str(), n);
}

void format(const Program& p, std::mt19937_64& random, size_t count, Totals& t) {
  std::vector<FormatRequest> batch = formatEdgeRequests();
  for (bool edges = true; t.done < count; edges = false) {
    if (!edges) batch = randomFormatRequests(random, std::min<size_t>(5000, count - t.done));
    t.add(compareFormat(batch, p.run(encode(batch))), batch.size());
  }
}

void parse(const Program& p, std::mt19937_64& random, size_t count, Totals& t) {
  std::vector<std::string> batch = parseEdgeStrings();
  for (bool edges = true; t.done < count; edges = false) {
    if (!edges) batch = randomParseStrings(random, std::min<size_t>(2000, count - t.done));
    t.add(compareParse(batch, p.run(encode(batch))), batch.size());
  }
}

void math(const Program& p, std::mt19937_64& random, size_t count, Totals& t) {
  MathTally tally[static_cast<int>(Fn::Count)];
  std::vector<MathCall> batch = mathEdgeCalls();
  size_t per = std::max<size_t>(1, std::min<size_t>(200, count / static_cast<int>(Fn::Count)));
  for (bool edges = true; t.done < count; edges = false) {
    if (!edges) batch = randomMathCalls(random, per);
    std::string out = p.run(encode(batch));
    t.add(compareMath(batch, out), batch.size());
    tallyMath(batch, out, tally);
  }
  std::printf("%-8s %10s %10s %10s %10s\n", "function", "calls", "same", "1 ulp", "further");
  for (int f = 0; f < static_cast<int>(Fn::Count); ++f) {
    const MathTally& m = tally[f];
    std::printf("%-8s %10zu %10zu %10zu %10zu\n", fnName(static_cast<Fn>(f)), m.calls, m.same, m.oneUlp, m.further);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string part = argc > 1 ? argv[1] : "";
  if (part != "arith" && part != "format" && part != "parse" && part != "math" && part != "math-emul") {
    std::fprintf(stderr, "usage: float_bulk arith|format|parse|math|math-emul [COUNT] [SEED] [CPU MODEL]\n");
    return 2;
  }
  size_t count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
  uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  Config config{argc > 5 ? argv[4] : "8086", argc > 5 ? argv[5] : "small", part == "arith" || part == "math-emul", ""};
  Program program(part == "math-emul" ? "math" : part, config);
  if (!program.ok()) {
    std::fprintf(stderr, "%s", program.log().c_str());
    return 2;
  }
  std::mt19937_64 random(seed);
  Totals t;
  if (part == "arith") arith(program, random, count, t);
  if (part == "format") format(program, random, count, t);
  if (part == "parse") parse(program, random, count, t);
  if (part == "math" || part == "math-emul") math(program, random, count, t);
  std::printf("%s %s: %zu cases (seed %llu), %zu mismatches\n", part.c_str(), name(config).c_str(), t.done,
              static_cast<unsigned long long>(seed), t.mismatches);
  return t.mismatches ? 1 : 0;
}
