// The C99 programs of programs/: each built by kcc, kasm and kil over the
// whole option matrix and run under the emulator runner, its output compared
// with its .out file and its exit status with 0; the .out file compared with
// what the same program prints when gcc -std=c99 builds it natively; and three
// of them run under DOSBox. The programs compile without a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "tests/kcc/backend/build_and_run.h"

namespace {

const std::string kPrograms = C99_PROGRAMS;

std::vector<std::string> programNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kPrograms)) {
    if (entry.path().extension() == ".c") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string stemOf(const std::string& program) { return program.substr(0, program.size() - 2); }

std::string expectedOutput(const std::string& program) {
  return testsupport::readFile(kPrograms + "/" + stemOf(program) + ".out");
}

// The headers of the programs and <stdbool.h>.
std::vector<std::string> includeOptions() { return {"-pi:" RUNTIME_INCLUDE "/", "-pi:" + kPrograms + "/"}; }

bool hasCompilerMessage(const std::string& messages) {
  static const std::regex message(R"( C\.[0-9]{4}(\.[0-9]+)?: )");
  return std::regex_search(messages, message);
}

backend::Build build(const testsupport::TempDir& dir, const std::string& program, const backend::Config& config) {
  dir.write(program, testsupport::readFile(kPrograms + "/" + program));
  return backend::buildProgram(dir, program, config, includeOptions());
}

struct Case {
  std::string program;
  backend::Config config;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.program << " " << c.config.name(); }

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const std::string& p : programNames()) {
    for (const backend::Config& c : backend::matrix()) cases.push_back({p, c});
  }
  return cases;
}

std::string testName(std::string name) {
  for (char& ch : name) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

class C99Matrix : public testing::TestWithParam<Case> {};

TEST_P(C99Matrix, RunsAsC99Says) {
  const Case& c = GetParam();
  testsupport::TempDir dir;
  backend::Build b = build(dir, c.program, c.config);
  ASSERT_TRUE(b.ok()) << b.stage << " failed:\n" << b.messages;
  EXPECT_FALSE(hasCompilerMessage(b.messages)) << b.messages;
  dosrun::RunOutcome o = backend::runProgram(b.program);
  ASSERT_TRUE(o.completed) << o.error << "\noutput so far:\n" << o.out;
  EXPECT_EQ(backend::withoutCarriageReturns(o.out), expectedOutput(c.program));
  EXPECT_EQ(o.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, C99Matrix, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return testName(stemOf(info.param.program) + "_" + info.param.config.name());
                         });

// The gcc on PATH, or empty.
std::string gccPath() {
  static const std::string path = [] {
    const char* dirs = std::getenv("PATH");
    std::string list = dirs ? dirs : "/usr/bin";
    for (size_t from = 0; from <= list.size();) {
      size_t end = list.find(':', from);
      if (end == std::string::npos) end = list.size();
      std::string candidate = list.substr(from, end - from) + "/gcc";
      if (std::filesystem::exists(candidate)) return candidate;
      from = end + 1;
    }
    return std::string();
  }();
  return path;
}

class NativeGcc : public testing::TestWithParam<std::string> {};

// The .out files say what C99 prints; the native build (with the host's
// own headers: the runtime's are the 16-bit target's) must agree.
TEST_P(NativeGcc, PrintsTheExpectedOutput) {
  if (gccPath().empty()) GTEST_SKIP() << "gcc is not installed";
  const std::string& program = GetParam();
  testsupport::TempDir dir;
  std::string exe = dir.file("program");
  testsupport::RunResult gcc = testsupport::run(
      gccPath(), {"-std=c99", "-w", "-fexec-charset=CP932", "-I", kPrograms, "-o", exe, kPrograms + "/" + program});
  ASSERT_EQ(gcc.exitCode, 0) << gcc.err;
  testsupport::RunResult run = testsupport::run(exe, {});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, expectedOutput(program));
}

INSTANTIATE_TEST_SUITE_P(Programs, NativeGcc, testing::ValuesIn(programNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return testName(stemOf(info.param)); });

// The reference machine agrees with the emulator runner.
TEST(C99Dosbox, ProgramsRunAsUnderTheEmulator) {
  if (!dosrun::dosboxAvailable()) GTEST_SKIP() << "dosbox is not installed";
  const std::pair<const char*, backend::Config> runs[] = {
      {"bool.c", backend::Config{"al", true, true, "o"}},
      {"designated.c", backend::Config{"as", false, false, "default"}},
      {"vla.c", backend::Config{"ac", false, false, "or"}},
  };
  for (const auto& [program, config] : runs) {
    testsupport::TempDir dir;
    backend::Build b = build(dir, program, config);
    ASSERT_TRUE(b.ok()) << program << ": " << b.stage << " failed:\n" << b.messages;
    dosrun::RunRequest request;
    request.program = b.program;
    dosrun::RunOutcome o = dosrun::runInDosbox(request);
    ASSERT_TRUE(o.completed) << program << ": " << o.error;
    EXPECT_EQ(backend::withoutCarriageReturns(o.out), expectedOutput(program)) << program;
    EXPECT_EQ(o.exitCode, 0) << program;
  }
}

}  // namespace
