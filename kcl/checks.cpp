/*
 * Refuses a command line that cannot work before a tool is started, and warns about parts of it
 * that would have no effect. The functions keep no state and report their own problems, so a false
 * or empty result just tells the caller to stop. Where they can, they go on after a problem, so
 * that one run shows several.
 */
#include "kcl/checks.h"

#include <filesystem>

#include "kcl/inputs.h"
#include "kcl/messages.h"
#include "kcl/outputs.h"

namespace kcl {

namespace {

bool isSource(InputKind kind) { return kind == InputKind::C || kind == InputKind::Assembly; }

// The inputs that give an output of their own before the link stage.
size_t outputsBeforeLink(const DriverOptions& o) {
  size_t n = 0;
  for (const Input& in : o.inputs) {
    // For a.c and b.asm this counts 2 with -c, but 1 with -S or -E, where assembly sources are not
    // used.
    if (o.stage == Stage::Object ? isSource(in.kind) : in.kind == InputKind::C) ++n;
  }
  return n;
}

// Every named file exists and none is the output.
bool checkFiles(const DriverOptions& o) {
  bool ok = true;
  for (const Input& in : o.inputs) {
    // A -l name is not a path; findLibraries() looks it up.
    if (in.kind == InputKind::LibraryName) continue;
    if (!pathExists(in.path)) {
      reportError(in.path + ": no such file");
      ok = false;
    } else if (o.output && sameExistingFile(in.path, *o.output)) {
      reportError("the output " + *o.output + " is the input " + in.path);
      ok = false;
    }
  }
  return ok;
}

bool any(const DriverOptions& o, bool (*test)(InputKind)) {
  for (const Input& in : o.inputs) {
    if (test(in.kind)) return true;
  }
  return false;
}

}  // namespace

bool checkInputs(const DriverOptions& o) {
  // Returns at once, since with no file the link check below would complain a second time about
  // the same thing.
  if (!any(o, [](InputKind k) { return k != InputKind::LibraryName; })) {
    reportError("no input files");
    return false;
  }
  bool ok = checkFiles(o);
  // Libraries alone get past the first test, yet give the linker no object to start from.
  if (o.stage == Stage::Link && !any(o, [](InputKind k) { return isSource(k) || k == InputKind::Object; })) {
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
  // Called for the unmatched -U names alone; the resulting macros are not needed here.
  effectiveMacros(o.macros, &unmatched);
  for (const std::string& name : unmatched) {
    reportWarning("-U " + name + ": only a macro defined by -D can be undefined");
  }
}

std::optional<std::vector<std::string>> findLibraries(const DriverOptions& o) {
  std::vector<std::string> libraries;
  bool ok = true;
  for (const Input& in : o.inputs) {
    if (in.kind == InputKind::Library) libraries.push_back(in.path);
    if (in.kind != InputKind::LibraryName) continue;
    // -l foo and -l foo.klb both look for foo.klb.
    std::string file = in.path.ends_with(".klb") ? in.path : in.path + ".klb";
    std::string found;
    for (const std::string& dir : o.libraryDirs) {
      // Once `found` is set, later directories are passed over, so the first -L wins.
      if (found.empty() && pathExists(dir + "/" + file)) found = dir + "/" + file;
    }
    if (found.empty()) {
      reportError("cannot find the library " + in.path + " (" + file + " in the -L directories)");
      ok = false;
    }
    // After a miss this adds an empty entry, which never gets out because `ok` is false by then.
    libraries.push_back(found);
  }
  if (!ok) return std::nullopt;
  return libraries;
}

bool checkRuntime(const DriverOptions& o, const ToolContext& ctx) {
  if (o.noStdLib) return true;
  // With an error code, a folder that cannot be examined counts as missing instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_directory(ctx.runtimeRoot, ec)) {
    reportError("the runtime library is not installed: no folder " + ctx.runtimeRoot);
    return false;
  }
  std::string startup = ctx.runtimeRoot + "/" + comStartupObject(o.target);
  if (linksCom(o.target.model) && !pathExists(startup)) {
    reportError("the .COM start-up of the runtime is missing: " + startup);
    return false;
  }
  return true;
}

}  // namespace kcl
