#pragma once
// The string hash used by every name table of the compiler (interned names,
// macro table, punctuator and keyword tables).
#include <cstdint>
#include <string_view>

namespace kcc {

inline uint32_t stringHash(std::string_view text) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace kcc
