// A few of the matrix programs, each in one configuration, run under DOSBox
// (the reference machine) as well as the emulator runner: both must give
// the output C says. DOSBox takes about a second a run, so this is a
// sample; the emulator runner covers the whole matrix. (DOSBox's
// coprocessor takes an unordered compare, a NaN, for "greater": the
// floating program, which tests NaN comparisons, runs on the emulator
// runner only.)
#include <gtest/gtest.h>

#include "tests/kcc/backend/build_and_run.h"

namespace {

struct Sample {
  const char* program;
  backend::Config config;
};

const Sample kSamples[] = {
    {"arith.c", {"as", false, false, "default"}},
    {"long.c", {"al", true, true, "o"}},
    {"switch.c", {"ac", true, false, "opt"}},
    {"structs.c", {"am", false, false, "or"}},
    {"longlong.c", {"ac", false, false, "default"}},
    {"fastcall.c", {"al", false, true, "o"}},
    {"fastcall-default.c", {"am", true, false, "default"}},
};

class UnderDosbox : public testing::TestWithParam<Sample> {};

TEST_P(UnderDosbox, RunsAsCSays) {
  if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "DOSBox is not installed";
  const Sample& s = GetParam();
  std::string dirName = testsupport::sourceRoot() + "/tests/kcc/backend/programs/";
  std::string stem = std::string(s.program).substr(0, std::string(s.program).size() - 2);
  testsupport::TempDir dir;
  std::string source = testsupport::readFile(dirName + s.program);
  dir.write(s.program, source);
  backend::Build b = backend::buildProgram(dir, s.program, s.config, backend::programOptions(source));
  ASSERT_TRUE(b.ok()) << b.stage << " failed:\n" << b.messages;
  dosrun::RunRequest request;
  request.program = b.program;
  dosrun::RunOutcome o = dosrun::runInDosbox(request);
  ASSERT_TRUE(o.completed) << o.error;
  EXPECT_EQ(backend::withoutCarriageReturns(o.out), testsupport::readFile(dirName + stem + ".out"));
  EXPECT_EQ(o.exitCode, 0);
}

std::string sampleName(const testing::TestParamInfo<Sample>& info) {
  std::string name = std::string(info.param.program).substr(0, std::string(info.param.program).size() - 2);
  name += "_" + info.param.config.name();
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Samples, UnderDosbox, testing::ValuesIn(kSamples), sampleName);

}  // namespace
