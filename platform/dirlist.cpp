/*
 * Lists a directory through a DOS wildcard matcher that steps by whole Shift-JIS characters.
 * listMatching splits the pattern into directory and name parts, filters each entry with
 * wildcardMatch, and calls stat only on names that match. An unreadable directory gives an empty
 * list, the same as no match.
 */
#include "platform/dirlist.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/path.h"
#include "platform/sjis.h"

namespace platform {

namespace {

// A lead byte at the very end has no partner and counts as one character.
size_t charLength(std::string_view s, size_t i) {
  return isSjisLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

unsigned char fold(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}

bool matchFrom(std::string_view p, size_t pi, std::string_view n, size_t ni) {
  while (pi < p.size()) {
    if (p[pi] == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      if (pi == p.size()) return true;
      // Tries each character boundary as the end of the star's run. For "a*b" and "aXbb" the b at
      // 2 leaves a byte over, so the search goes on and succeeds at 3.
      for (size_t k = ni; k <= n.size(); k += (k < n.size() ? charLength(n, k) : 1)) {
        if (matchFrom(p, pi, n, k)) return true;
      }
      return false;
    }
    if (ni >= n.size()) return false;
    size_t pl = charLength(p, pi), nl = charLength(n, ni);
    if (p[pi] == '?') {
      pi += 1;
      // The question mark is one byte in the pattern but may consume two in the name.
      ni += nl;
      continue;
    }
    if (pl != nl) return false;
    // Pairs compare exactly: a trail byte can look like an ASCII letter, and folding it would
    // equate different characters.
    if (pl == 2 ? p.substr(pi, 2) != n.substr(ni, 2) : fold(p[pi]) != fold(n[ni])) return false;
    pi += pl;
    ni += nl;
  }
  return ni == n.size();
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  if (matchFrom(pattern, 0, name, 0)) return true;
  // A pattern ending in ".*" also matches a name without any dot.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    // "READ*.*" matches "README" here, through "READ*".
    return matchFrom(pattern.substr(0, pattern.size() - 2), 0, name, 0);
  }
  return false;
}

std::vector<std::string> listMatching(std::string_view pattern) {
  size_t dirLen = directoryPartLength(pattern);
  std::string dirPart(pattern.substr(0, dirLen));
  std::string_view namePattern = pattern.substr(dirLen);
  std::string hostDir = dirPart.empty() ? "." : toHostPath(dirPart);

  std::vector<std::string> names;
  DIR* dir = ::opendir(hostDir.c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    if (!wildcardMatch(namePattern, name)) continue;
    std::string full = dirPart + std::string(name);
    struct stat st;
    // stat follows links, so a link to a directory is skipped, and so is a dangling one.
    if (::stat(toHostPath(full).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    names.push_back(std::move(full));
  }
  ::closedir(dir);
  // readdir promises no order; this sort is by byte value, so "B" precedes "a".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform
