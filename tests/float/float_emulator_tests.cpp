// The emulator library and the coprocessor set-up, through programs/arith.c
// built for every processor, model and floating-point choice, compared bit
// for bit with the host's IEEE arithmetic.
#include <gtest/gtest.h>

#include <random>

#include "tests/float/support/float_programs.h"
#include "tests/float/support/operands.h"

namespace floattest {
namespace {

void check(const Config& config, const std::vector<Record>& records) {
  Program p("arith", config);
  ASSERT_TRUE(p.ok()) << p.log();
  Comparison c = compare(records, p.run(encode(records)), !config.emul);
  EXPECT_EQ(c.mismatches, 0u) << name(config) << ":\n" << c.report;
}

class EveryConfig : public ::testing::TestWithParam<Config> {};

TEST_P(EveryConfig, EdgeOperands) { check(GetParam(), edgeRecords()); }

TEST_P(EveryConfig, RandomOperands) {
  std::mt19937_64 random(2024);
  check(GetParam(), randomRecords(random, GetParam().emul ? 6000 : 2000));
}

INSTANTIATE_TEST_SUITE_P(Matrix, EveryConfig, ::testing::ValuesIn(allConfigs()),
                         [](const auto& info) { std::string n = name(info.param);
                           for (char& c : n) if (c == '-') c = '_';
                           return n; });

// The compiler's full optimisation changes how the operands reach the
// routines (registers, temporaries), not the results.
TEST(Optimized, RandomOperands) {
  for (const char* model : {"small", "large"}) {
    std::mt19937_64 random(7);
    check({"186", model, true, "-ox"}, randomRecords(random, 3000));
  }
}

}  // namespace
}  // namespace floattest
