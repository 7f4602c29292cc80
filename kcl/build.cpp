/*
 * Turns the options into chains of tool commands, has runChains run them, and puts the results
 * where the user wants them. A C or assembly source writes into a scratch folder asked for by its
 * input index, and the path of its object is noted in a table before anything runs, so the link
 * follows the command-line order however parallel chains finish. A chain may end with a step that
 * moves its output out of the scratch folder. The link is a further chain, made after the first
 * set has succeeded.
 */
#include "kcl/build.h"

#include <filesystem>

#include "kcl/messages.h"
#include "kcl/outputs.h"

namespace kcl {

namespace {

// The name kil gives the program in the run's folder; the debug information
// file and the map come out beside it with the same stem.
constexpr const char* kProgramStem = "program";

// `problem` completes the message "cannot write ...", so the failure is reported here and callers
// need just the result.
bool place(const std::string& produced, const std::string& destination) {
  std::string problem;
  if (placeOutput(produced, destination, problem)) return true;
  reportError("cannot write " + problem);
  return false;
}

// The program, and beside it the debug information file (-g) and the map
// (-Wl,/m) when kil wrote them, named after the program.
bool placeProgram(const std::string& folder, const std::string& outputName, const std::string& destination) {
  if (!place(folder + "/" + outputName, destination)) return false;
  // With no argument replace_extension() strips the extension: the destination out/game.exe gives
  // out/game, and so out/game.dbg and out/game.map.
  std::filesystem::path stem = std::filesystem::path(destination).replace_extension();
  for (const char* extension : {".dbg", ".map"}) {
    std::string produced = folder + "/" + kProgramStem + extension;
    // A companion that kil did not write is no error; one that exists but cannot be placed fails
    // the run.
    if (pathExists(produced) && !place(produced, stem.string() + extension)) return false;
  }
  return true;
}

// Keeps references to what runBuild was given, so an object must not outlive that call.
class Build {
 public:
  Build(const DriverOptions& o, const ToolContext& ctx, const ScratchDir& scratch, const RunSettings& settings)
      : o_(o), ctx_(ctx), scratch_(scratch), settings_(settings) {}

  bool run(const std::vector<std::string>& libraries) {
    std::vector<Chain> chains;
    // Both tables are indexed like o_.inputs and need their full size before addChain writes into
    // a slot.
    objects_.assign(o_.inputs.size(), "");
    preprocessed_.assign(o_.inputs.size(), "");
    for (size_t i = 0; i < o_.inputs.size(); ++i) addChain(i, chains);
    bool ok = runChains(chains, settings_);
    // The call stands before `&& ok` so that it runs even after a failed chain, and sources that
    // did preprocess are still written.
    if (o_.stage == Stage::Preprocess) ok = writePreprocessed() && ok;
    if (o_.stage != Stage::Link || !ok) return ok;
    return link(libraries);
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
      // No finishing step here: writePreprocessed() runs after the chains, so texts on standard
      // output follow the input order, not the order of completion.
      chains.push_back({{compileCommand(ctx_, in.path, base + ".i", true)}, nullptr});
      return;
    }
    Chain chain{{compileCommand(ctx_, in.path, base + ".asm", false)}, placer(base + ".asm", ".asm")};
    if (o_.stage >= Stage::Object) {
      objects_[i] = base + ".obj";
      chain.commands.push_back(assembleCommand(ctx_, base + ".asm", in.path, base + ".obj", folder));
      // Replaces the step for the .asm, which is null at these stages. At Stage::Link this one is
      // null too, and the object stays in the scratch folder for the linker.
      chain.done = placer(base + ".obj", ".obj");
    }
    chains.push_back(std::move(chain));
  }

  // Moves the output of the stage the run stops at to its place: -o, or the
  // source's stem with `extension` in the current directory.
  std::function<bool()> placer(const std::string& produced, const std::string& extension) const {
    bool final = (o_.stage == Stage::Assembly && extension == ".asm") || (o_.stage == Stage::Object && extension == ".obj");
    if (!final) return nullptr;
    std::string destination = o_.output ? *o_.output : stemOf(produced) + extension;
    // Captured by value, since the step runs after this function has returned.
    return [produced, destination] { return place(produced, destination); };
  }

  bool writePreprocessed() const {
    bool ok = true;
    for (const std::string& file : preprocessed_) {
      // Slots of inputs other than C are empty, and a failed kcc may have left no file.
      if (file.empty() || !pathExists(file)) continue;
      std::string problem;
      bool written = o_.output ? placeOutput(file, *o_.output, problem) : copyToStandardOutput(file, problem);
      if (!written) {
        reportError("cannot write " + problem);
        ok = false;
      }
    }
    return ok;
  }

  bool link(const std::vector<std::string>& libraries) {
    std::vector<std::string> objects;
    for (const std::string& obj : objects_) {
      if (!obj.empty()) objects.push_back(obj);
    }
    std::string extension(programExtension(o_.target.model));
    std::string outputName = kProgramStem + extension;
    std::string destination = o_.output ? *o_.output : defaultProgramStem() + extension;
    std::string folder = scratch_.path();
    std::vector<Chain> chains;
    chains.push_back({{linkCommand(ctx_, objects, libraries, folder, outputName)},
                      [folder, outputName, destination] { return placeProgram(folder, outputName, destination); }});
    return runChains(chains, settings_);
  }

  // The first file that is not a library names the program.
  std::string defaultProgramStem() const {
    for (const Input& in : o_.inputs) {
      if (in.kind != InputKind::LibraryName && in.kind != InputKind::Library) return stemOf(in.path);
    }
    return kProgramStem;
  }

  const DriverOptions& o_;
  const ToolContext& ctx_;
  const ScratchDir& scratch_;
  const RunSettings& settings_;
  std::vector<std::string> objects_;       // per input: its object, or empty
  std::vector<std::string> preprocessed_;  // per input: its -E output, or empty
};

}  // namespace

bool runBuild(const DriverOptions& o, const ToolContext& ctx, const ScratchDir& scratch, const RunSettings& settings,
              const std::vector<std::string>& libraries) {
  return Build(o, ctx, scratch, settings).run(libraries);
}

}  // namespace kcl
