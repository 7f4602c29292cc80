#pragma once
// Building C programs with kcc, kasm and kil in one configuration of the
// option matrix, and running them under the emulator runner.
#include <string>
#include <vector>

#include "tests/support/testsupport.h"
#include "tools/dosrun/dosrun.h"

namespace backend {

// One configuration: the kcc options of a memory model, a processor, a
// floating-point choice and an optimisation set.
struct Config {
  std::string model;      // "as", "ac", "am", "al"
  bool cpu186 = false;
  bool emulation = false;
  std::string optimize;   // a name from optimizationSets()
  std::vector<std::string> kccOptions() const;
  std::string name() const;  // "al_186_emul_or", usable in test names
};

// The optimisation sets of the matrix by name: "default", "o", "or", "opt"
// ("-oge -ogc -ogl").
const std::vector<std::pair<std::string, std::vector<std::string>>>& optimizationSets();

// Every configuration of the matrix: 4 models x {8086, 186} x {8087, emul}
// x the optimisation sets.
std::vector<Config> matrix();

// The outcome of one build. `stage` names the step that failed ("kcc",
// "kasm", "kil") or is empty; `messages` holds what the failing step (or,
// after success, kcc and kasm) printed, as UTF-8.
struct Build {
  std::string stage;
  std::string messages;
  std::string asmText;
  std::string program;  // path of the .exe after success
  bool ok() const { return stage.empty(); }
};

// The kcc options a program asks for on its first line,
// "/* kcc options: -x -y */"; none without such a line.
std::vector<std::string> programOptions(const std::string& source);

// Compiles `name` (a .c file already written into the directory) and links
// it with the runtime libraries. kasm's warnings fail the build as its
// errors do.
Build buildProgram(const testsupport::TempDir& dir, const std::string& name, const Config& config,
                   const std::vector<std::string>& extraKccOptions = {});

// Runs a built program under the emulator runner.
dosrun::RunOutcome runProgram(const std::string& program, const std::string& stdinData = "");

// Program output with every CR before an LF removed.
std::string withoutCarriageReturns(const std::string& text);

}  // namespace backend
