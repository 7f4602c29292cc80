#pragma once
// Directory listing with a DOS wildcard pattern.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when name matches the wildcard pattern: '*' any run of characters, '?'
// any one character (a Shift-JIS pair counts as one), letters compared without
// regard to case. "*.*" matches every name, also one without a dot.
bool wildcardMatch(std::string_view pattern, std::string_view name);

// The files that match the pattern's file name part in the pattern's directory
// (the current directory when it has none), sorted by name, each with the
// pattern's directory part in front. Directories and dot-files are skipped.
std::vector<std::string> listMatching(std::string_view pattern);

}  // namespace platform
