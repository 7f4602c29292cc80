#pragma once
// Universal character names: "\uXXXX" and "\UXXXXXXXX" in identifiers and
// literals stand for the Shift-JIS character of that code point, where
// Shift-JIS holds one.
#include <cstdint>
#include <string_view>

namespace kcc {

// The number of hexadecimal digits of the universal character name that
// `text` (the characters after a backslash) begins with: 4 after 'u', 8
// after 'U'; 0 when it begins with neither or the digits are missing.
int universalNameDigits(std::string_view text);

// The code point of the name's digits.
uint32_t universalNameValue(std::string_view text, int digits);

// The Shift-JIS code of a code point: a byte, or lead byte * 256 + trail
// byte; 0 when Shift-JIS holds no such character.
int sjisCodeOf(uint32_t codePoint);

// The character a universal character name stands for (a byte below 256,
// else lead byte * 256 + trail byte). `spelling` is the name as written, for
// the messages: a code point that no name may stand for reports 3180, one
// that Shift-JIS cannot hold 3190; the result is then -1. With the C89
// dialect every name warns 5420.
int universalCharacter(std::string_view spelling, uint32_t codePoint, int subCode);

}  // namespace kcc
