#pragma once
// One run of the tools: a chain of commands per source (kcc then kasm, or
// kasm alone), run -j at a time, each output moved to its place once made;
// then, for a program, the link.
#include <string>
#include <vector>

#include "kcl/options.h"
#include "kcl/process.h"
#include "kcl/scratch.h"
#include "kcl/tool_commands.h"

namespace kcl {

// `libraries` are the ones checks.h found; true when everything succeeded.
bool runBuild(const DriverOptions& o, const ToolContext& ctx, const ScratchDir& scratch, const RunSettings& settings,
              const std::vector<std::string>& libraries);

}  // namespace kcl
