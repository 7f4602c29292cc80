/*
 * Turns a C test program and a configuration into a DOS executable and runs it on given input. The
 * constructor works in a directory of its own: it copies in the source and the matching rawio.obj,
 * then compiles, assembles and links. The run functions all start that one executable, so the
 * caller must check ok() before using them. They report a failed run as a test failure themselves,
 * while instructions only returns a number.
 */
#include "tests/float/support/float_programs.h"

#include <gtest/gtest.h>

#include "tools/dosrun/dosrun.h"

namespace floattest {

namespace {

std::string modelOption(const std::string& model) {
  if (model == "compact") return "-ac";
  if (model == "medium") return "-am";
  if (model == "large") return "-al";
  return "-as";
}

}  // namespace

std::string name(const Config& c) {
  // Gives for example "186-small-emul-ox"; the optimize option brings its own dash. googletest
  // doesn't accept dashes in parameter names, so the suites replace them.
  std::string n = c.cpu + "-" + c.model + (c.emul ? "-emul" : "-fpu");
  if (!c.optimize.empty()) n += c.optimize;
  return n;
}

// Two processors, four models and two floating-point choices make 16 configurations, all with the
// same optimize option.
std::vector<Config> allConfigs(const std::string& optimize) {
  std::vector<Config> all;
  for (const char* cpu : {"8086", "186"}) {
    for (const char* model : {"small", "compact", "medium", "large"}) {
      for (bool emul : {false, true}) all.push_back({cpu, model, emul, optimize});
    }
  }
  return all;
}

Program::Program(const std::string& source, const Config& config) : config_(config) {
  using testsupport::run;
  dir_.write("prog.c", testsupport::readFile(std::string(FLOAT_PROGRAMS_DIR) + "/" + source + ".c"));
  dir_.write("rawio.obj",
             testsupport::readFile(std::string(RAWIO_DIR) + "/" + config.cpu + "/" + config.model + "/rawio.obj"));
  testsupport::RunOptions in;
  in.cwd = dir_.path();
  std::vector<std::string> kccArgs = {"prog.c", modelOption(config.model), "-fa:prog.asm",
                                      std::string("-pi:") + FLOAT_MATH_INCLUDE + "/"};
  if (config.cpu == "186") kccArgs.push_back("-186");
  if (config.emul) kccArgs.push_back("-emul");
  if (!config.optimize.empty()) kccArgs.push_back(config.optimize);
  // step captures by reference, so it sees the environment settings made to in after this
  // definition. A failure adds the tool's output to log_.
  auto step = [&](const std::string& tool, const std::vector<std::string>& args, int okStatus) {
    testsupport::RunResult r = run(tool, args, in);
    if (r.exitCode != okStatus) {
      log_ += tool + " failed (" + std::to_string(r.exitCode) + "):\n" + testsupport::fromSjis(r.out) + r.err;
      return false;
    }
    return true;
  };
  // The runtime library is found beside the tools, as a user's would be.
  in.unsetEnv = {"KILOBJ", "KCLIB", "KESTREL_RUNTIME"};
  // The chain stops at the first tool that fails, as each needs the file the one before it wrote.
  // The compiler's expected exit status is 128, the others' 0.
  ok_ = step(testsupport::kccPath(), kccArgs, 128) &&
        step(testsupport::kasmPath(), {"prog.asm", "-s", "-foprog.obj"}, 0) &&
        step(testsupport::kilPath(), {"prog.obj", "rawio.obj", "-nologo"}, 0);
  exe_ = dir_.file("prog.exe");
}

std::string Program::run(const std::string& input) const {
  dosrun::RunRequest r;
  r.program = exe_;
  r.stdinData = input;
  r.instructionLimit = 4'000'000'000;
  dosrun::RunOutcome o = dosrun::runInEmulator(r);
  // EXPECT is used because the ASSERT macros need a function returning void; the output is
  // returned even after a failure.
  EXPECT_TRUE(o.completed) << name(config_) << ": " << o.error;
  EXPECT_EQ(o.exitCode, 0) << name(config_);
  return o.out;
}

std::string Program::runInDosbox(const std::string& input) const {
  dosrun::RunRequest r;
  r.program = exe_;
  r.stdinData = input;
  r.timeoutSeconds = 120;
  dosrun::RunOutcome o = dosrun::runInDosbox(r);
  EXPECT_TRUE(o.completed) << name(config_) << ": " << o.error;
  EXPECT_EQ(o.exitCode, 0) << name(config_);
  return o.out;
}

// Finds the smallest instruction limit at which the program completes, by running it afresh for
// each guess. This relies on every run with the same input taking the same number of instructions.
uint64_t Program::instructions(const std::string& input) const {
  dosrun::RunRequest r;
  r.program = exe_;
  r.stdinData = input;
  auto completes = [&](uint64_t limit) {
    r.instructionLimit = limit;
    return dosrun::runInEmulator(r).completed;
  };
  // The search keeps low as a limit that is too small and high as one that suffices. A program
  // needing 3000 fails at 1024 and 2048 and completes at 4096, and the halving then narrows 2048
  // to 4096 down to 3000. If 2^36 is still too small, the result is 0.
  uint64_t low = 0, high = 1024;
  while (!completes(high)) {
    low = high;
    high *= 2;
    if (high > (1ull << 36)) return 0;
  }
  while (high - low > 1) {
    uint64_t mid = low + (high - low) / 2;
    (completes(mid) ? high : low) = mid;
  }
  return high;
}

}  // namespace floattest
