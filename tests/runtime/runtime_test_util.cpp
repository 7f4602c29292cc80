/*
 * Turns C or assembly sources into a DOS program by running the real tools as child processes, and
 * runs the result in the emulator. A Config supplies the compiler flags and the name shown in
 * failure messages. build works inside the caller's temporary directory: each source becomes an
 * object there, the linker joins them, and the directory listing tells which kind of program was
 * written. Its path is what run takes.
 */
#include "tests/runtime/runtime_test_util.h"

#include <gtest/gtest.h>

#include "platform/path.h"

namespace runtimetest {

namespace {

// With all set the list has 20 entries: 2 processors by 4 models by 2 floating-point choices, plus
// 4 with -o. Without it only the four 8086 fpu ones remain. runsLongProgramsIn matches on the
// names made here, so the two must change together.
std::vector<Config> makeConfigs(bool all) {
  std::vector<Config> list;
  const char* models[] = {"small", "compact", "medium", "large"};
  for (const char* cpu : {"8086", "186"}) {
    for (const char* model : models) {
      for (const char* fp : {"fpu", "emul"}) {
        if (!all && (std::string(cpu) != "8086" || std::string(fp) != "fpu")) continue;
        Config c;
        c.name = std::string(cpu) + "-" + model + "-" + fp;
        // The model option uses the first letter alone: "small" gives -as.
        c.flags = {std::string("-a") + model[0]};
        if (std::string(cpu) == "186") c.flags.push_back("-186");
        if (std::string(fp) == "emul") c.flags.push_back("-emul");
        list.push_back(c);
      }
    }
  }
  if (all) {
    for (const char* model : models) {
      Config c;
      c.name = std::string("8086-") + model + "-fpu-o";
      c.flags = {std::string("-a") + model[0], "-o"};
      list.push_back(c);
    }
  }
  return list;
}

std::string messages(const testsupport::RunResult& r) { return testsupport::fromSjis(r.out + r.err); }

}  // namespace

const std::vector<Config>& configs() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<Config> list = makeConfigs(true);
  return list;
}

const std::vector<Config>& modelConfigs() {
  static const std::vector<Config> list = makeConfigs(false);
  return list;
}

bool runsLongProgramsIn(const Config& config) {
#if defined(__SANITIZE_ADDRESS__)
  return config.name.size() > 2 && (config.name.compare(config.name.size() - 2, 2, "-o") == 0 ||
                                    config.name == "186-small-emul" || config.name == "186-large-emul");
#else
  (void)config;
  return true;
#endif
}

std::string programDir() { return testsupport::sourceRoot() + "/tests/runtime/programs"; }

std::string build(const testsupport::TempDir& dir, const std::vector<std::string>& sources, const Config& config,
                  const std::vector<std::string>& linkOptions, const std::string& firstObject) {
  testsupport::RunOptions in;
  in.cwd = dir.path();
  // The tools find the runtime beside themselves; no variable may point
  // elsewhere.
  in.unsetEnv = {"KILOBJ", "KCLIB", "KINCA"};
  std::vector<std::string> objects;
  for (const std::string& source : sources) {
    // Intermediate files are named after the source without its folder, so two sources with the
    // same stem would overwrite each other.
    std::string stem(platform::fileNamePart(source));
    stem = stem.substr(0, stem.rfind('.'));
    // An assembly source skips the compiler, so the configuration's flags do not affect it.
    bool assembly = source.size() > 4 && source.compare(source.size() - 4, 4, ".asm") == 0;
    std::string asmFile = assembly ? source : stem + ".asm";
    if (!assembly) {
      std::vector<std::string> args = {source, "-fa:" + asmFile};
      args.insert(args.end(), config.flags.begin(), config.flags.end());
      testsupport::RunResult r = testsupport::run(testsupport::kccPath(), args, in);
      // The compiler's accepted exit codes are 128 and 129, not 0; anything else, including the -1
      // of a killed child, fails the test.
      if (r.exitCode != 128 && r.exitCode != 129) {
        ADD_FAILURE() << "kcc " << source << " " << config.name << ":\n" << messages(r);
        return {};
      }
    }
    testsupport::RunResult r = testsupport::run(testsupport::kasmPath(), {asmFile, "/s", "/fo" + stem + ".obj"}, in);
    if (r.exitCode != 0) {
      ADD_FAILURE() << "kasm " << asmFile << " " << config.name << ":\n" << messages(r);
      return {};
    }
    objects.push_back(stem + ".obj");
  }
  std::vector<std::string> args = objects;
  // The extra object goes first on the command line, which also changes the name of the program.
  if (!firstObject.empty()) args.insert(args.begin(), firstObject);
  args.push_back("/nologo");
  args.insert(args.end(), linkOptions.begin(), linkOptions.end());
  testsupport::RunResult r = testsupport::run(testsupport::kilPath(), args, in);
  if (r.exitCode != 0) {
    ADD_FAILURE() << "kil " << config.name << ":\n" << messages(r);
    return {};
  }
  // kil names the program after its first object, which is ours.
  if (!firstObject.empty()) {
    std::string name = std::string(platform::fileNamePart(firstObject));
    std::string stem = name.substr(0, name.rfind('.'));
    // The linker options decide between .com and .exe, so both are looked for.
    for (const std::string& n : dir.list())
      if (n == stem + ".com" || n == stem + ".exe") return dir.file(n);
  }
  // Cuts the four characters of ".obj". This needs at least one source, since front() of an empty
  // list is undefined.
  std::string stem = objects.front().substr(0, objects.front().size() - 4);
  for (const std::string& name : dir.list()) {
    if (name == stem + ".exe" || name == stem + ".com") return dir.file(name);
  }
  ADD_FAILURE() << "kil wrote no program for " << stem;
  return {};
}

dosrun::RunOutcome run(const std::string& program, const std::string& tail, const std::string& stdinData,
                       const std::map<std::string, std::string>& files) {
  dosrun::RunRequest request;
  request.program = program;
  request.commandTail = tail;
  request.stdinData = stdinData;
  request.files = files;
  return dosrun::runInEmulator(request);
}

std::string unixLines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays, so CR CR LF becomes CR LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace runtimetest
