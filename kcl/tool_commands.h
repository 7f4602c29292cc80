#pragma once
// The command lines of kcc, kasm and kil for one run of the driver: how the
// driver's options become the tools' options.
//
//   kcc   runs in the driver's directory, so messages show the paths as typed;
//         it writes into the run's private folder (-fa:, -fp:).
//   kasm  runs in the driver's directory too (INCLUDE finds files as given),
//         with TMP set to a private folder for its work files.
//   kil   runs in the run's private folder: its work file has a fixed name in
//         the current directory, so parallel links must not share one.
#include <string>
#include <vector>

#include "kcl/installation.h"
#include "kcl/options.h"
#include "kcl/process.h"

namespace kcl {

struct ToolContext {
  const DriverOptions& options;
  const Installation& installation;
  std::string runtimeRoot;  // --runtime-root, else the installation's
  std::string charset;      // KESTREL_CHARSET for the tools
};

// The -D macros left after -U, in order, each "NAME=VALUE"; `unmatched` gets
// the -U names that no earlier -D defined.
std::vector<std::string> effectiveMacros(const std::vector<MacroOption>& macros, std::vector<std::string>* unmatched);

// kcc: C source to assembly text (or, with `preprocessOnly`, to preprocessed
// text) in `output`.
Command compileCommand(const ToolContext& ctx, const std::string& source, const std::string& output,
                       bool preprocessOnly);

// kasm: assembly to an object. `cSource` is the C source the assembly was
// compiled from (empty for a hand-written one); `workFolder` takes kasm's
// temporary files.
Command assembleCommand(const ToolContext& ctx, const std::string& source, const std::string& cSource,
                        const std::string& object, const std::string& workFolder);

// kil, run in `folder`: the objects (in link order) and libraries into the
// program `outputName` inside that folder.
Command linkCommand(const ToolContext& ctx, const std::vector<std::string>& objects,
                    const std::vector<std::string>& libraries, const std::string& folder,
                    const std::string& outputName);

// A path as a tool argument for a tool that runs in `childCwd` (empty: the
// driver's directory). Relative, so that no tool reads it as an option; a
// name that would start with '-' gets "./" in front.
std::string toolPathArgument(const std::string& path, const std::string& childCwd);

}  // namespace kcl
