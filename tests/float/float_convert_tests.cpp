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
  checkProgram("format", config, requests, [](const std::vector<FormatRequest>& r, const std::string& out) {
    return compareFormat(r, out);
  });
}

void checkParse(const Config& config, const std::vector<std::string>& strings) {
  checkProgram("parse", config, strings, [](const std::vector<std::string>& s, const std::string& out) {
    return compareParse(s, out);
  });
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
