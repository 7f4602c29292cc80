// C programs whose output the host's C library fixes: each is built by
// kcc, kasm and kil in every configuration, run under the emulator runner,
// and must print what the same program built natively by the host compiler
// prints (the programs pin their widths: values inside 16-bit int and
// 32-bit long).
#include <gtest/gtest.h>

#include "tests/runtime/runtime_test_util.h"

namespace {

using runtimetest::Config;

// The programs, from the build: "printf_int,scanf_int,...".
std::vector<std::string> programs() {
  std::vector<std::string> list;
  std::string all = HOST_PROGRAMS;
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find(',', start);
    if (end == std::string::npos) end = all.size();
    list.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return list;
}

struct Case {
  std::string program;
  Config config;
};

std::vector<Case> cases() {
  std::vector<Case> list;
  for (const std::string& p : programs())
    for (const Config& c : runtimetest::configs()) list.push_back({p, c});
  return list;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.program << " " << c.config.name; }

class HostCompare : public testing::TestWithParam<Case> {};

// The host program's output, computed once per program.
const std::string& hostOutput(const std::string& program) {
  static std::map<std::string, std::string> outputs;
  auto it = outputs.find(program);
  if (it != outputs.end()) return it->second;
  testsupport::RunOptions options;
  options.env = {{"TZ", "UTC0"}};
  testsupport::RunResult r = testsupport::run(std::string(HOST_PROGRAM_DIR) + "/host_" + program, {}, options);
  EXPECT_EQ(r.exitCode, 0) << program << " on the host";
  return outputs[program] = r.out;
}

TEST_P(HostCompare, PrintsWhatTheHostPrints) {
  const Case& c = GetParam();
  if (!runtimetest::runsLongProgramsIn(c.config)) GTEST_SKIP() << "run in fewer configurations under the sanitizers";
  testsupport::TempDir dir;
  std::string program = runtimetest::build(dir, {runtimetest::programDir() + "/" + c.program + ".c"}, c.config);
  ASSERT_FALSE(program.empty());
  dosrun::RunOutcome o = runtimetest::run(program);
  ASSERT_TRUE(o.completed) << o.error;
  EXPECT_EQ(o.exitCode, 0);
  std::string expected = hostOutput(c.program);
  std::string got = runtimetest::unixLines(o.out);
  if (got != expected) {
    // The first differing line, not 300 KB of text.
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    size_t start = expected.rfind('\n', at == 0 ? 0 : at - 1);
    start = start == std::string::npos ? 0 : start + 1;
    FAIL() << "first difference in line starting at byte " << start << ":\n  host: "
           << expected.substr(start, expected.find('\n', start) - start) << "\n  dos:  "
           << got.substr(start, got.find('\n', start) - start);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, HostCompare, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.program + "_" + info.param.config.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
