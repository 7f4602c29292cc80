#include "kcl/driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <new>

#include "kcl/help.h"
#include "kcl/installation.h"
#include "kcl/messages.h"
#include "kcl/outputs.h"
#include "kcl/process.h"
#include "kcl/scratch.h"
#include "kcl/tool_commands.h"

namespace kcl {

namespace {

namespace fs = std::filesystem;

bool isSource(InputKind kind) { return kind == InputKind::C || kind == InputKind::Assembly; }

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The inputs that give an output of their own before the link stage.
size_t outputsBeforeLink(const DriverOptions& o) {
  size_t n = 0;
  for (const Input& in : o.inputs) {
    if (o.stage == Stage::Object ? isSource(in.kind) : in.kind == InputKind::C) ++n;
  }
  return n;
}

// Checks that need no tool: inputs exist, -o names one output and no input.
bool checkInputs(const DriverOptions& o) {
  bool ok = true;
  bool anyFile = false;
  for (const Input& in : o.inputs) {
    if (in.kind == InputKind::LibraryName) continue;
    anyFile = true;
    if (!exists(in.path)) {
      reportError(in.path + ": no such file");
      ok = false;
    } else if (o.output && sameExistingFile(in.path, *o.output)) {
      reportError("the output " + *o.output + " is the input " + in.path);
      ok = false;
    }
  }
  if (!anyFile) {
    reportError("no input files");
    return false;
  }
  bool anyModule = false;
  for (const Input& in : o.inputs) anyModule = anyModule || isSource(in.kind) || in.kind == InputKind::Object;
  if (o.stage == Stage::Link && !anyModule) {
    reportError("nothing to link: no source or object file");
    ok = false;
  }
  if (o.output && o.stage != Stage::Link && outputsBeforeLink(o) > 1) {
    reportError("-o names one output, but -c, -S or -E make one per source");
    ok = false;
  }
  return ok;
}

void warnUnused(const DriverOptions& o) {
  for (const Input& in : o.inputs) {
    bool used = o.stage == Stage::Link || (o.stage == Stage::Object && isSource(in.kind)) || in.kind == InputKind::C;
    if (!used) reportWarning(in.path + ": not used, since nothing is " + (isSource(in.kind) ? "assembled" : "linked"));
  }
  std::vector<std::string> unmatched;
  effectiveMacros(o.macros, &unmatched);
  for (const std::string& name : unmatched) {
    reportWarning("-U " + name + ": only a macro defined by -D can be undefined");
  }
}

// One run: the chains of commands for the sources, then the link.
class Build {
 public:
  Build(const DriverOptions& o, const ToolContext& ctx, const ScratchDir& scratch, RunSettings settings)
      : o_(o), ctx_(ctx), scratch_(scratch), settings_(settings) {}

  bool run() {
    std::vector<Chain> chains;
    objects_.assign(o_.inputs.size(), "");
    preprocessed_.assign(o_.inputs.size(), "");
    for (size_t i = 0; i < o_.inputs.size(); ++i) addChain(i, chains);
    bool ok = runChains(chains, settings_);
    if (o_.stage == Stage::Preprocess) ok = writePreprocessed() && ok;
    if (o_.stage != Stage::Link || !ok) return ok;
    return link();
  }

 private:
  void addChain(size_t i, std::vector<Chain>& chains) {
    const Input& in = o_.inputs[i];
    if (in.kind == InputKind::C) {
      compileChain(i, chains);
    } else if (in.kind == InputKind::Assembly && o_.stage >= Stage::Object) {
      std::string folder = scratch_.jobFolder(i);
      std::string object = folder + "/" + stemOf(in.path) + ".obj";
      objects_[i] = object;
      chains.push_back({{assembleCommand(ctx_, in.path, "", object, folder)}, placer(object, ".obj")});
    } else if (in.kind == InputKind::Object) {
      objects_[i] = in.path;
    }
  }

  void compileChain(size_t i, std::vector<Chain>& chains) {
    const Input& in = o_.inputs[i];
    std::string folder = scratch_.jobFolder(i);
    std::string base = folder + "/" + stemOf(in.path);
    if (o_.stage == Stage::Preprocess) {
      preprocessed_[i] = base + ".i";
      chains.push_back({{compileCommand(ctx_, in.path, base + ".i", true)}, nullptr});
      return;
    }
    Chain chain{{compileCommand(ctx_, in.path, base + ".asm", false)}, placer(base + ".asm", ".asm")};
    if (o_.stage >= Stage::Object) {
      objects_[i] = base + ".obj";
      chain.commands.push_back(assembleCommand(ctx_, base + ".asm", in.path, base + ".obj", folder));
      chain.done = placer(base + ".obj", ".obj");
    }
    chains.push_back(std::move(chain));
  }

  // Moves the output of the stage the run stops at to its place: -o, or the
  // source's stem with `extension` in the current directory.
  std::function<bool()> placer(const std::string& produced, const std::string& extension) {
    bool final = (o_.stage == Stage::Assembly && extension == ".asm") || (o_.stage == Stage::Object && extension == ".obj");
    if (!final) return nullptr;
    std::string stem = stemOf(produced);
    std::string destination = o_.output ? *o_.output : stem + extension;
    return [produced, destination] { return place(produced, destination); };
  }

  static bool place(const std::string& produced, const std::string& destination) {
    std::string problem;
    if (placeOutput(produced, destination, problem)) return true;
    reportError("cannot write " + problem);
    return false;
  }

  bool writePreprocessed() {
    bool ok = true;
    for (const std::string& file : preprocessed_) {
      if (file.empty() || !exists(file)) continue;
      std::string problem;
      bool written = o_.output ? placeOutput(file, *o_.output, problem) : copyToStandardOutput(file, problem);
      if (!written) {
        reportError("cannot write " + problem);
        ok = false;
      }
    }
    return ok;
  }

  bool link() {
    std::vector<std::string> libraries;
    if (!findLibraries(libraries) || !checkRuntime()) return false;
    std::vector<std::string> objects;
    for (const std::string& obj : objects_) {
      if (!obj.empty()) objects.push_back(obj);
    }
    std::string outputName = std::string("program") + std::string(programExtension(o_.target.model));
    std::string destination = o_.output ? *o_.output : defaultProgramName();
    std::string folder = scratch_.path();
    Chain chain{{linkCommand(ctx_, objects, libraries, folder, outputName)},
                [this, folder, outputName, destination] { return placeProgram(folder, outputName, destination); }};
    std::vector<Chain> chains;
    chains.push_back(std::move(chain));
    return runChains(chains, settings_);
  }

  std::string defaultProgramName() const {
    for (const Input& in : o_.inputs) {
      if (in.kind != InputKind::LibraryName && in.kind != InputKind::Library) {
        return stemOf(in.path) + std::string(programExtension(o_.target.model));
      }
    }
    return std::string("program") + std::string(programExtension(o_.target.model));
  }

  // The program, and beside it the debug information file (-g) and the map
  // (-Wl,/m) when kil wrote them, named after the program.
  static bool placeProgram(const std::string& folder, const std::string& outputName, const std::string& destination) {
    if (!place(folder + "/" + outputName, destination)) return false;
    fs::path stem = fs::path(destination).replace_extension();
    for (const char* extension : {".dbg", ".map"}) {
      std::string produced = folder + "/program" + extension;
      if (exists(produced) && !place(produced, stem.string() + extension)) return false;
    }
    return true;
  }

  // -l NAME: NAME.klb in the first -L directory that has it.
  bool findLibraries(std::vector<std::string>& libraries) const {
    bool ok = true;
    for (const Input& in : o_.inputs) {
      if (in.kind == InputKind::Library) libraries.push_back(in.path);
      if (in.kind != InputKind::LibraryName) continue;
      std::string file = in.path.size() > 4 && in.path.ends_with(".klb") ? in.path : in.path + ".klb";
      std::string found;
      for (const std::string& dir : o_.libraryDirs) {
        if (found.empty() && exists(dir + "/" + file)) found = dir + "/" + file;
      }
      if (found.empty()) {
        reportError("cannot find the library " + in.path + " (" + file + " in the -L directories)");
        ok = false;
      }
      libraries.push_back(found);
    }
    return ok;
  }

  bool checkRuntime() const {
    if (o_.noStdLib) return true;
    if (!isDirectory(ctx_.runtimeRoot)) {
      reportError("the runtime library is not installed: no folder " + ctx_.runtimeRoot);
      return false;
    }
    std::string startup = ctx_.runtimeRoot + "/" + comStartupObject(o_.target);
    if (linksCom(o_.target.model) && !exists(startup)) {
      reportError("the .COM start-up of the runtime is missing: " + startup);
      return false;
    }
    return true;
  }

  const DriverOptions& o_;
  const ToolContext& ctx_;
  const ScratchDir& scratch_;
  RunSettings settings_;
  std::vector<std::string> objects_;       // per input: its object, or empty
  std::vector<std::string> preprocessed_;  // per input: its -E output, or empty
};

int build(const DriverOptions& o) {
  if (!checkInputs(o)) return 1;
  warnUnused(o);
  std::string problem;
  std::optional<Installation> installation = locateInstallation(problem);
  if (!installation) {
    reportError(problem);
    return 1;
  }
  bool utf8 = wantsUtf8(o.charset);
  ToolContext ctx{o, *installation, o.runtimeRoot.value_or(installation->runtimeRoot),
                  std::string(toolCharsetSetting(utf8))};
  SignalGuard signals;
  std::optional<ScratchDir> scratch = ScratchDir::create(problem);
  if (!scratch) {
    reportError(problem);
    return 1;
  }
  MessagePrinter printer(utf8);
  RunSettings settings{o.jobs, o.verbose, o.warningsAsErrors, signals.waitMask(), &printer};
  return Build(o, ctx, *scratch, settings).run() ? 0 : 1;
}

}  // namespace

int runDriver(const std::vector<std::string>& args) {
  try {
    ParsedCommandLine parsed = parseCommandLine(args);
    for (const std::string& w : parsed.warnings) reportWarning(w);
    for (const std::string& e : parsed.errors) reportError(e);
    if (!parsed.errors.empty()) return 1;
    const DriverOptions& o = parsed.options;
    if (o.help) return printHelp();
    if (o.version) return printVersion();
    return build(o);
  } catch (const std::bad_alloc&) {
    reportError("out of memory");
  } catch (const std::exception& e) {
    reportError(e.what());
  }
  return 1;
}

}  // namespace kcl
