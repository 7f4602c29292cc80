// __fp_format against glibc's printf and __fp_parse against glibc's strtod,
// through programs/format.c and programs/parse.c. The conversions use no
// floating-point instruction, so the processor and the model are what
// varies.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sstream>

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

// The conversions serve both libraries: the compiler must write neither a
// coprocessor instruction nor an emulator call for them, in any model.
TEST(Conversions, UseNoFloatingPoint) {
  const std::regex floating(R"(^\s*(f[a-z0-9]+)\s|__eml_|__fltused)");
  std::stringstream list(FLOAT_CONVERT_SOURCES);
  for (std::string source; std::getline(list, source, ',');) {
    for (const char* model : {"-as", "-al"}) {
      testsupport::TempDir dir;
      testsupport::RunOptions in;
      in.cwd = dir.path();
      testsupport::RunResult r = testsupport::run(
          testsupport::kccPath(), {std::string(FLOAT_SOURCE_DIR) + "/" + source, model, "-zl", "-fa:out.asm"}, in);
      ASSERT_EQ(r.exitCode, 128) << source << testsupport::fromSjis(r.out);
      std::stringstream text(dir.read("out.asm"));
      for (std::string line; std::getline(text, line);) {
        std::smatch m;
        if (line.find(';') != std::string::npos) line = line.substr(0, line.find(';'));
        EXPECT_FALSE(std::regex_search(line, m, floating)) << source << " " << model << ": " << line;
      }
    }
  }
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
