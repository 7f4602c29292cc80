#pragma once
// The driver's command line, in the habits of cc on Linux, read into one
// record that the rest of the driver only reads.
#include <optional>
#include <string>
#include <vector>

#include "kcl/inputs.h"
#include "kcl/target.h"

namespace kcl {

// Where the run stops: after preprocessing (-E), after the assembly text
// (-S), after the objects (-c), or with a linked program.
enum class Stage { Preprocess, Assembly, Object, Link };

// -O0 clears every optimisation bit, -O1 is the compiler's default set, -O2
// (also -O3, -Os) adds the rest of the ordinary bits.
enum class Optimisation { None, Default, Full };

// -w, the default, -Wall, -Wextra (also -W).
enum class WarningLevel { None, Default, All, Extra };

// The character set of the tools' messages as the driver prints them.
enum class Charset { FromLocale, Utf8, ShiftJis };

// -D NAME[=VALUE] and -U NAME, in command-line order.
struct MacroOption {
  bool undefine = false;
  std::string name;
  std::string value;  // "1" for -D NAME
};

struct DriverOptions {
  std::vector<Input> inputs;  // files and -l names, in command-line order
  Stage stage = Stage::Link;
  std::optional<std::string> output;  // -o
  std::vector<std::string> includeDirs;
  std::vector<std::string> libraryDirs;
  std::vector<MacroOption> macros;
  Target target;
  Optimisation optimisation = Optimisation::Default;
  bool debug = false;
  WarningLevel warnings = WarningLevel::Default;
  bool warningsAsErrors = false;
  std::vector<int> suppressedWarnings;  // -Wno-NNNN
  std::optional<bool> stackCheck;        // -f[no-]stack-check
  std::optional<bool> unsignedChar;      // -f[un]signed-char
  std::vector<std::string> compilerExtra;   // -Wc,...
  std::vector<std::string> assemblerExtra;  // -Wa,...
  std::vector<std::string> linkerExtra;     // -Wl,...
  int jobs = 1;
  bool verbose = false;
  bool noStdInc = false;
  bool noStdLib = false;
  Charset charset = Charset::FromLocale;
  std::optional<std::string> runtimeRoot;  // --runtime-root
  bool help = false;
  bool version = false;
};

struct ParsedCommandLine {
  DriverOptions options;
  std::vector<std::string> errors;  // each one makes the run fail
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace kcl
