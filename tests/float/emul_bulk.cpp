// Verifies the emulator on many random operands, by hand (not a test):
//   build/tests/float/emul_bulk [COUNT] [SEED] [CPU MODEL]
// builds programs/arith.c with the emulator library (8086 small unless
// given), runs it on the emulator runner in batches and compares every
// result bit for bit with the host. Prints the counts per operation and
// exits with 1 when any result differs.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "tests/float/support/float_programs.h"
#include "tests/float/support/operands.h"

int main(int argc, char** argv) {
  using namespace floattest;
  size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  Config config{argc > 4 ? argv[3] : "8086", argc > 4 ? argv[4] : "small", true, ""};
  Program program("arith", config);
  if (!program.ok()) {
    std::fprintf(stderr, "%s", program.log().c_str());
    return 2;
  }
  std::mt19937_64 random(seed);
  std::map<std::string, size_t> perOp;
  size_t done = 0, mismatches = 0;
  std::vector<Record> edges = edgeRecords();
  Comparison c = compare(edges, program.run(encode(edges)), false);
  mismatches += c.mismatches;
  std::fputs(c.report.c_str(), stdout);
  for (const Record& r : edges) ++perOp[opName(r.op)];
  done += edges.size();
  while (done < count + edges.size()) {
    std::vector<Record> batch = randomRecords(random, std::min<size_t>(50000, count + edges.size() - done));
    c = compare(batch, program.run(encode(batch)), false);
    mismatches += c.mismatches;
    std::fputs(c.report.c_str(), stdout);
    for (const Record& r : batch) ++perOp[opName(r.op)];
    done += batch.size();
  }
  for (auto& [op, n] : perOp) std::printf("%-14s %zu\n", op.c_str(), n);
  std::printf("%s: %zu operations (%zu edge pairs, seed %llu), %zu mismatches\n", name(config).c_str(), done,
              edges.size(), static_cast<unsigned long long>(seed), mismatches);
  return mismatches ? 1 : 0;
}
