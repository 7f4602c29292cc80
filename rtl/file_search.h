#pragma once
// Wildcard file search (the linker's library search): the files matching a
// DOS pattern, skipping directories and hidden entries, one at a time.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class FileSearch {
 public:
  // Starts a search; false when nothing matches. name receives the first
  // match with the pattern's directory part in front.
  bool first(std::string_view pattern, std::string& name);
  // The next match; false when there is none left.
  bool next(std::string& name);

 private:
  std::vector<std::string> matches_;
  size_t next_ = 0;
};

// Length of the directory part of a path: up to and including the last
// separator ("\" or "/") or ":".
size_t directoryPartLength(std::string_view path);

}  // namespace rtl
