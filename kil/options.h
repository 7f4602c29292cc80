#pragma once
// The command line of the linker: arguments, response files, options and the
// library path from the environment.
#include <string>
#include <string_view>
#include <vector>

#include "kil/link.h"

namespace kil {

// What the argument walk decided beyond the settings.
enum class ArgumentsResult { Link, SecondHelp };

// Adds the entries of KILOBJ and then KCLIB to the library path.
void readLibraryEnvironment(Settings& s);

// Processes the arguments in order (response files expanded) into s.
// Fatal messages (1002, 1005, 1017, 1020, 1023, 1030) stop the link.
ArgumentsResult processArguments(const std::vector<std::string>& args, Settings& s);

// Splits the text of a response file into its tokens.
std::vector<std::string> responseTokens(std::string_view text);

// A library path entry with the separator that joins it to a file name.
std::string libraryPathEntry(std::string_view entry);

}  // namespace kil
