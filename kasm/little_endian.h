#pragma once
// Little-endian words and doublewords for byte sinks (instruction bytes,
// object records): the sink D provides byte().
#include <cstdint>

namespace kasm {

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
