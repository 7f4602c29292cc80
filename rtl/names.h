#pragma once
// Name comparison for symbol names in Shift-JIS text.
#include <string_view>

namespace rtl {

// Lead bytes for name comparison: the byte after one is compared unchanged.
inline bool isNameLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEC); }

inline unsigned char upperAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Equal without regard to the case of ASCII letters, except that the trail
// byte of a double-byte character is compared exactly. With exact (the /u
// options) the bytes are compared as they are.
bool namesEqual(std::string_view a, std::string_view b, bool exact = false);

// Upper-cases the ASCII letters of a name, leaving trail bytes alone.
void upperCaseName(char* text, size_t n);

}  // namespace rtl
