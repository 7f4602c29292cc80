#pragma once
// What the driver checks before it starts a tool: the inputs exist and -o
// names one output, the -l libraries and the runtime are there.
#include <optional>
#include <string>
#include <vector>

#include "kcl/options.h"
#include "kcl/tool_commands.h"

namespace kcl {

// Reports every problem; false when there is one.
bool checkInputs(const DriverOptions& o);

// Warns about inputs the stage does not use and -U names without a -D.
void warnUnused(const DriverOptions& o);

// The libraries to link, in command-line order: the .klb files given and the
// -l NAME libraries (NAME.klb in the first -L folder that has it); nullopt
// after reporting a library that is not found.
std::optional<std::vector<std::string>> findLibraries(const DriverOptions& o);

// The runtime root exists (and the .COM start-up, for tiny), unless -nostdlib.
bool checkRuntime(const DriverOptions& o, const ToolContext& ctx);

}  // namespace kcl
