// __fp_format against glibc's printf and __fp_parse against glibc's strtod,
// through programs/format.c and programs/parse.c. The conversions use no
// floating-point instruction, so the processor and the model are what
// varies.
#include <gtest/gtest.h>

#include <random>

#include "tests/float/support/conversions.h"
#include "tests/float/support/float_programs.h"

namespace floattest {
namespace {

const Config kNear{"8086", "small", false, ""};
const Config kFar{"186", "large", false, ""};

void checkFormat(const Config& config, const std::vector<FormatRequest>& requests) {
  Program p("format", config);
  ASSERT_TRUE(p.ok()) << p.log();
  Comparison c = compareFormat(requests, p.run(encode(requests)));
  EXPECT_EQ(c.mismatches, 0u) << name(config) << ":\n" << c.report;
}

void checkParse(const Config& config, const std::vector<std::string>& strings) {
  Program p("parse", config);
  ASSERT_TRUE(p.ok()) << p.log();
  Comparison c = compareParse(strings, p.run(encode(strings)));
  EXPECT_EQ(c.mismatches, 0u) << name(config) << ":\n" << c.report;
}

TEST(Format, EdgeValues) {
  checkFormat(kNear, formatEdgeRequests());
  checkFormat(kFar, formatEdgeRequests());
}

TEST(Format, RandomValues) {
  std::mt19937_64 random(11);
  checkFormat(kNear, randomFormatRequests(random, 2500));
  checkFormat(kFar, randomFormatRequests(random, 600));
}

TEST(Parse, EdgeStrings) {
  checkParse(kNear, parseEdgeStrings());
  checkParse(kFar, parseEdgeStrings());
}

TEST(Parse, RandomStrings) {
  std::mt19937_64 random(12);
  checkParse(kNear, randomParseStrings(random, 800));
  checkParse(kFar, randomParseStrings(random, 200));
}

// Every processor and model, a sample of each.
TEST(Conversions, EveryModel) {
  for (const Config& c : allConfigs()) {
    if (c.emul) continue;
    std::mt19937_64 random(13);
    checkFormat(c, randomFormatRequests(random, 150));
    checkParse(c, randomParseStrings(random, 60));
  }
}

}  // namespace
}  // namespace floattest
