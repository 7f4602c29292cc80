// Every program of programs/ compiled over the whole option matrix, run
// under the emulator runner, and compared with its .out file (the output
// that C gives for it with 16-bit int and 32-bit long). Each program returns
// 0 from main. Every assembly file kcc writes must assemble without errors
// or warnings, and link without warnings. A program whose first line is
// "/* kcc options: -x -y */" is compiled with those options added.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/kcc/backend/build_and_run.h"

namespace {

struct Case {
  std::string program;  // file name in programs/
  backend::Config config;
};

std::string programsDir() { return testsupport::sourceRoot() + "/tests/kcc/backend/programs"; }

std::vector<Case> allCases() {
  std::vector<std::string> programs;
  for (const auto& entry : std::filesystem::directory_iterator(programsDir())) {
    if (entry.path().extension() == ".c") programs.push_back(entry.path().filename().string());
  }
  std::sort(programs.begin(), programs.end());
  std::vector<Case> cases;
  for (const std::string& p : programs) {
    for (const backend::Config& c : backend::matrix()) cases.push_back({p, c});
  }
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.program << " " << c.config.name(); }

class Matrix : public testing::TestWithParam<Case> {};

TEST_P(Matrix, RunsAsCSays) {
  const Case& c = GetParam();
  std::string source = testsupport::readFile(programsDir() + "/" + c.program);
  std::string stem = c.program.substr(0, c.program.size() - 2);
  std::string expected = testsupport::readFile(programsDir() + "/" + stem + ".out");
  testsupport::TempDir dir;
  dir.write(c.program, source);
  backend::Build b = backend::buildProgram(dir, c.program, c.config, backend::programOptions(source));
  ASSERT_TRUE(b.ok()) << b.stage << " failed:\n" << b.messages;
  dosrun::RunOutcome o = backend::runProgram(b.program);
  ASSERT_TRUE(o.completed) << o.error << "\noutput so far:\n" << o.out;
  EXPECT_EQ(backend::withoutCarriageReturns(o.out), expected);
  EXPECT_EQ(o.exitCode, 0);
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.program.substr(0, info.param.program.size() - 2) + "_" + info.param.config.name();
  for (char& ch : name) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, Matrix, testing::ValuesIn(allCases()), caseName);

}  // namespace
