#pragma once
// Finds the text of a key in a Shift-JIS table generated from a readable
// UTF-8 table (rows of key and text).
#include <cstddef>
#include <cstring>
#include <string_view>

namespace kcc {

template <typename Row>
const char* lookupText(const Row* rows, std::size_t count, std::string_view key) {
  for (std::size_t i = 0; i < count; ++i)
    if (rows[i].n >= 2 && key == rows[i].f[0]) return rows[i].f[1];
  return "?";
}

}  // namespace kcc
