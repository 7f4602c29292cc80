#pragma once
// Building C programs with kcc, kasm and kil against the runtime library
// (found by the tools beside themselves, as a user's would be) and running
// them under the DOS program runners.
#include <string>
#include <vector>

#include "tests/support/testsupport.h"
#include "tools/dosrun/dosrun.h"

namespace runtimetest {

// One choice of processor, memory model, floating point and optimisation.
struct Config {
  std::string name;                // e.g. "186-large-emul"
  std::vector<std::string> flags;  // kcc options
};

// The option matrix: both processors in every model with fpu and with emul,
// and each model once more with full optimisation.
const std::vector<Config>& configs();
// One configuration per memory model (8086, fpu), for the slower tests.
const std::vector<Config>& modelConfigs();
// Whether a long-running program runs in the configuration in this build:
// always, except under the sanitizers, where such programs (the same code
// in every configuration, emulated several times slower) run in the four
// optimised configurations and the 186 emulator ones of the small and large
// models only.
bool runsLongProgramsIn(const Config& config);

// The folder of the test programs (tests/runtime/programs).
std::string programDir();

// Compiles, assembles and links the C sources (paths, the first is the
// program's name) in dir with the configuration and the extra kil options,
// after the object firstObject when one is given; returns the program's
// path, or "" after adding a test failure with the tools' messages.
std::string build(const testsupport::TempDir& dir, const std::vector<std::string>& sources, const Config& config,
                  const std::vector<std::string>& linkOptions = {}, const std::string& firstObject = {});

// Runs a program under the emulator runner.
dosrun::RunOutcome run(const std::string& program, const std::string& tail = {}, const std::string& stdinData = {},
                       const std::map<std::string, std::string>& files = {});

// Text with CR LF line ends made LF.
std::string unixLines(const std::string& text);

}  // namespace runtimetest
