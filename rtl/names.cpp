/*
 * Compares and upper-cases names byte by byte, stepping over double-byte characters as pairs.
 */
#include "rtl/names.h"

namespace rtl {

bool namesEqual(std::string_view a, std::string_view b, bool exact) {
  if (a.size() != b.size()) return false;
  // Equal bytes are the same name in both comparisons (the usual case).
  if (a == b) return true;
  if (exact) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (isNameLeadByte(x)) {
      // A lead byte at the very end has no trail byte, so it is compared alone.
      if (x != y || i + 1 >= a.size()) return x == y && a.substr(i) == b.substr(i);
      ++i;
      if (a[i] != b[i]) return false;
      continue;
    }
    if (upperAscii(x) != upperAscii(y)) return false;
  }
  return true;
}

void upperCaseName(char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (isNameLeadByte(c)) {
      // Skips the trail byte, which may look like a letter: in 83 61 the 61 would otherwise turn
      // into 41.
      ++i;
      continue;
    }
    text[i] = static_cast<char>(upperAscii(c));
  }
}

}  // namespace rtl
