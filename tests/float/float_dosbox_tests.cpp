// A subset of the floating-point tests under DOSBox, the reference machine:
// the emulator's arithmetic and the math functions with the emulator and
// with the coprocessor (DOSBox's), and the conversions.
#include <gtest/gtest.h>

#include <random>

#include "tests/float/support/conversions.h"
#include "tests/float/support/float_programs.h"
#include "tests/float/support/mathcases.h"
#include "tests/float/support/operands.h"
#include "tools/dosrun/dosrun.h"

namespace floattest {
namespace {

// Each test body builds its program with the host tools, then runs the finished executable in
// DOSBox.
class Dosbox : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp, and googletest then leaves the test body out, so a machine
  // without DOSBox reports these tests as skipped, not failed.
  void SetUp() override {
    if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "DOSBox is not installed";
  }
};

TEST_F(Dosbox, EmulatorArithmetic) {
  std::mt19937_64 random(51);
  std::vector<Record> records = randomRecords(random, 3000);
  Program p("arith", {"8086", "small", true, ""});
  ASSERT_TRUE(p.ok()) << p.log();
  // The last argument is the negation of the configuration's emul flag, as in the emulator tests;
  // it must change if the Config above does.
  Comparison c = compare(records, p.runInDosbox(encode(records)), false);
  EXPECT_EQ(c.mismatches, 0u) << c.report;
}

TEST_F(Dosbox, MathFunctions) {
  for (bool emul : {true, false}) {
    // Seeding inside the loop gives both builds the same calls, so a mismatch in only one of them
    // points to its floating-point choice.
    std::mt19937_64 random(52);
    std::vector<MathCall> calls = randomMathCalls(random, 20);
    Program p("math", {"8086", "large", emul, ""});
    ASSERT_TRUE(p.ok()) << p.log();
    Comparison c = compareMath(calls, p.runInDosbox(encode(calls)));
    EXPECT_EQ(c.mismatches, 0u) << (emul ? "emulator" : "coprocessor") << ":\n" << c.report;
  }
}

TEST_F(Dosbox, Conversions) {
  std::mt19937_64 random(53);
  std::vector<FormatRequest> requests = randomFormatRequests(random, 300);
  Program format("format", {"186", "compact", false, ""});
  ASSERT_TRUE(format.ok()) << format.log();
  Comparison c = compareFormat(requests, format.runInDosbox(encode(requests)));
  EXPECT_EQ(c.mismatches, 0u) << c.report;
}

}  // namespace
}  // namespace floattest
