// The emulator library and the coprocessor set-up, through programs/arith.c
// compared bit for bit with the host's IEEE arithmetic: every pair of edge
// values and many random operands on two configurations that cover both
// processors and both pointer sizes, and a sample on every configuration.
#include <gtest/gtest.h>

#include <random>

#include "tests/float/support/float_programs.h"
#include "tests/float/support/operands.h"

namespace floattest {
namespace {

void check(const Config& config, const std::vector<Record>& records) {
  checkProgram("arith", config, records, [&](const std::vector<Record>& r, const std::string& out) {
    return compare(r, out, !config.emul);
  });
}

const Config kNearEmulator{"8086", "small", true, ""};
const Config kFarEmulator{"186", "large", true, ""};

TEST(Emulator, EdgePairs) {
  check(kNearEmulator, edgeRecords());
  check(kFarEmulator, edgeRecords());
}

TEST(Emulator, RandomOperands) {
  std::mt19937_64 random(2024);
  check(kNearEmulator, randomRecords(random, 20000));
  check(kFarEmulator, randomRecords(random, 5000));
}

// The compiler's full optimisation changes how the operands reach the
// routines, not the results.
TEST(Emulator, Optimized) {
  std::mt19937_64 random(7);
  check({"186", "small", true, "-ox"}, randomRecords(random, 2000));
  check({"8086", "large", true, "-ox"}, randomRecords(random, 2000));
}

// Every processor, model and floating-point choice: the calling protocol
// and the operand addresses of the model, and, with the coprocessor, the
// precision its set-up selects (double rounding shows in random sums).
class EveryConfig : public ::testing::TestWithParam<Config> {};

TEST_P(EveryConfig, Sample) {
  std::mt19937_64 random(99);
  std::vector<Record> records = randomRecords(random, 1500);
  for (uint64_t d : edgeDoubles()) {
    for (Op op : {Op::Negate, Op::ToFloat, Op::ToInt, Op::ToLong, Op::ToUnsigned, Op::ToUnsignedLong})
      records.push_back({op, d, 0});
    // Sums and products that a 64-bit significand would round twice.
    for (uint64_t one : {0x3FF0000000000000ull, 0x3FF0000000000001ull}) {
      records.push_back({Op::Add, one, d});
      records.push_back({Op::Mul, one | 0x0008000000000000ull, d});
    }
  }
  check(GetParam(), records);
}

INSTANTIATE_TEST_SUITE_P(Matrix, EveryConfig, ::testing::ValuesIn(allConfigs()), [](const auto& info) {
  std::string n = name(info.param);
  for (char& c : n) {
    if (c == '-') c = '_';
  }
  return n;
});

}  // namespace
}  // namespace floattest
