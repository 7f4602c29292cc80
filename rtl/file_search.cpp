/*
 * Lists all matches when a search starts and then hands them out in turn, so files created later
 * do not show up in it.
 */
#include "rtl/file_search.h"

#include "platform/dirlist.h"
#include "platform/path.h"

namespace rtl {

bool FileSearch::first(std::string_view pattern, std::string& name) {
  matches_ = platform::listMatching(pattern);
  next_ = 0;
  return next(name);
}

bool FileSearch::next(std::string& name) {
  if (next_ >= matches_.size()) return false;
  name = matches_[next_++];
  return true;
}

size_t directoryPartLength(std::string_view path) { return platform::directoryPartLength(path); }

}  // namespace rtl
