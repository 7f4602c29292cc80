// The C89 math functions against glibc through programs/math.c: every
// function over its edge arguments and random ones over wide ranges,
// within one unit in the last place, with special values and errno as C
// says, with the coprocessor and with the emulator.
#include <gtest/gtest.h>

#include <random>

#include "tests/float/support/float_programs.h"
#include "tests/float/support/mathcases.h"

namespace floattest {
namespace {

void check(const Config& config, const std::vector<MathCall>& calls) {
  checkProgram("math", config, calls, [](const std::vector<MathCall>& c, const std::string& out) {
    return compareMath(c, out);
  });
}

class Library : public ::testing::TestWithParam<Config> {};

TEST_P(Library, EdgeArguments) { check(GetParam(), mathEdgeCalls()); }

TEST_P(Library, RandomArguments) {
  std::mt19937_64 random(31);
  check(GetParam(), randomMathCalls(random, 300));
}

INSTANTIATE_TEST_SUITE_P(Math, Library,
                         ::testing::Values(Config{"8086", "small", true, ""}, Config{"186", "large", true, ""},
                                           Config{"8086", "small", false, ""}, Config{"186", "large", false, ""}),
                         [](const auto& info) {
                           std::string n = name(info.param);
                           for (char& c : n) {
                             if (c == '-') c = '_';
                           }
                           return n;
                         });

// Every processor, model and floating-point choice, a sample.
TEST(Math, EveryConfig) {
  for (const Config& c : allConfigs()) {
    std::mt19937_64 random(32);
    check(c, randomMathCalls(random, 10));
  }
}

}  // namespace
}  // namespace floattest
