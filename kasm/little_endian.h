#pragma once
// Little-endian words and doublewords for byte sinks (instruction bytes,
// object records): the sink D provides byte().
#include <cstdint>

namespace kasm {

// Byte i of v in little-endian order; the bytes past the eighth are the
// fill of its sign (FFh for a negative value).
inline unsigned littleEndianByte(uint64_t v, unsigned i, bool negative) {
  return i < 8 ? static_cast<unsigned>((v >> (8 * i)) & 0xFF) : (negative ? 0xFF : 0);
}

template <class D>
struct LittleEndianWriter {
  void word(unsigned x) {
    self().byte(x & 0xFF);
    self().byte((x >> 8) & 0xFF);
  }
  void dword(uint32_t x) {
    word(x & 0xFFFF);
    word(x >> 16);
  }

 private:
  D& self() { return static_cast<D&>(*this); }
};

}  // namespace kasm
