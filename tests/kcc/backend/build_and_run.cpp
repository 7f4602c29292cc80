/*
 * Compiles a C test program with kcc, assembles it with kasm and links it with kil, then runs the
 * result in the DOS emulator, for a grid of compiler settings. The three tools run in the caller's
 * temporary directory and hand over through files that share the source's stem. The first tool
 * that fails ends the build: its name goes into the stage and its decoded output into the
 * messages, and the program path is not set.
 */
#include "tests/kcc/backend/build_and_run.h"

#include <sstream>

namespace backend {

namespace {

// Shift-JIS class word of a warning line ("警告").
const std::string& warningWord() {
  static const std::string word = testsupport::sjis("警告");
  return word;
}

// Whether kasm's output holds a warning other than A.4000 on a call: a call
// of a far function in the same segment could be near, but it must stay far
// because the function returns far.
bool hasUnexpectedWarning(const std::string& out) {
  // The search runs on the raw Shift-JIS output, so the word looked for is converted too. Each
  // tested piece runs from the warning word to the end of its line, so the A.4000 text counts only
  // when it follows the word.
  size_t from = 0;
  while (true) {
    size_t at = out.find(warningWord(), from);
    if (at == std::string::npos) return false;
    size_t end = out.find('\n', at);
    std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.find("A.4000 : (call)") == std::string::npos) return true;
    from = at + warningWord().size();
  }
}

}  // namespace

const std::vector<std::pair<std::string, std::vector<std::string>>>& optimizationSets() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> sets = {
      {"default", {}},
      {"o", {"-o"}},
      {"or", {"-or"}},
      {"opt", {"-oge", "-ogc", "-ogl"}},
  };
  return sets;
}

std::vector<std::string> Config::kccOptions() const {
  std::vector<std::string> o = {"-" + model};
  if (cpu186) o.push_back("-186");
  if (emulation) o.push_back("-emul");
  // A set name that matches no entry adds no options and raises no error.
  for (const auto& [setName, options] : optimizationSets()) {
    if (setName == optimize) o.insert(o.end(), options.begin(), options.end());
  }
  return o;
}

std::string Config::name() const {
  return model + (cpu186 ? "_186" : "_8086") + (emulation ? "_emul" : "_8087") + "_" + optimize;
}

// Four models, two processors, two coprocessor settings and four option sets give 4 * 2 * 2 * 4 =
// 64 configurations.
std::vector<Config> matrix() {
  std::vector<Config> all;
  for (const char* model : {"as", "ac", "am", "al"}) {
    for (bool cpu186 : {false, true}) {
      for (bool emulation : {false, true}) {
        for (const auto& set : optimizationSets()) all.push_back(Config{model, cpu186, emulation, set.first});
      }
    }
  }
  return all;
}

std::vector<std::string> programOptions(const std::string& source) {
  const std::string marker = "/* kcc options:";
  if (source.compare(0, marker.size(), marker) != 0) return {};
  std::istringstream words(source.substr(marker.size(), source.find('\n') - marker.size()));
  std::vector<std::string> options;
  for (std::string w; words >> w && w != "*/";) options.push_back(w);
  return options;
}

Build buildProgram(const testsupport::TempDir& dir, const std::string& name, const Config& config,
                   const std::vector<std::string>& extraKccOptions) {
  Build b;
  std::string stem = name.substr(0, name.rfind('.'));
  testsupport::RunOptions run;
  run.cwd = dir.path();
  // The runtime library is found beside the tools, as a user's would be.
  run.unsetEnv = {"KILOBJ", "KCLIB", "KESTREL_RUNTIME"};
  std::vector<std::string> kccArgs = {name, "-fa:" + stem + ".asm"};
  for (const std::string& o : config.kccOptions()) kccArgs.push_back(o);
  for (const std::string& o : extraKccOptions) kccArgs.push_back(o);
  testsupport::RunResult kcc = testsupport::run(testsupport::kccPath(), kccArgs, run);
  b.messages = testsupport::fromSjis(kcc.out + kcc.err);
  // For kcc, 128 and 129 are the codes that let the build go on; even 0 counts as a failure here.
  if (kcc.exitCode != 128 && kcc.exitCode != 129) {
    b.stage = "kcc";
    return b;
  }
  b.asmText = dir.read(stem + ".asm");
  testsupport::RunResult kasm = testsupport::run(testsupport::kasmPath(), {stem + ".asm", "/w2"}, run);
  if (kasm.exitCode != 0 || hasUnexpectedWarning(kasm.out)) {
    b.stage = "kasm";
    b.messages = testsupport::fromSjis(kasm.out + kasm.err);
    return b;
  }
  testsupport::RunResult kil = testsupport::run(testsupport::kilPath(), {stem + ".obj"}, run);
  if (kil.exitCode != 0 || kil.out.find(warningWord()) != std::string::npos) {
    b.stage = "kil";
    b.messages = testsupport::fromSjis(kil.out + kil.err);
    return b;
  }
  b.program = dir.file(stem + ".exe");
  return b;
}

dosrun::RunOutcome runProgram(const std::string& program, const std::string& stdinData) {
  dosrun::RunRequest request;
  request.program = program;
  request.stdinData = stdinData;
  request.instructionLimit = 50'000'000;
  return dosrun::runInEmulator(request);
}

std::string withoutCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before LF is dropped, so "a\r\r\n" becomes "a\r\n" and a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace backend
