#pragma once
// The tokenizer's character classes: one class word per byte value.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kcc {

enum CharClass : uint16_t {
  kClassControl = 0x001,     // controls, '`', 0x7F, 0x80, 0xA0, 0xFD-0xFF
  kClassSymbol = 0x002,      // the blank and the printable ASCII symbols but '_'
  kClassDigit = 0x004,       // '0'-'9'
  kClassLetter = 0x008,      // 'A'-'Z', 'a'-'z'
  kClassLead = 0x020,        // Shift-JIS lead bytes
  kClassKana = 0x040,        // half-width katakana 0xA1-0xDF
  kClassUnderscore = 0x080,  // '_'
  kClassSpace = 0x100,       // tab, VT, FF, CR, 0x1A, blank
  kClassLineFeed = 0x200,    // LF
};

extern const uint16_t kCharClasses[256];

// For character values (bytes 0-255, double-byte characters as codes of 256
// and above, -1 at the end).
inline uint16_t charClass(int c) { return c >= 0 && c < 256 ? kCharClasses[c] : 0; }
inline bool isDoubleByte(int c) { return c >= 256; }
inline bool isIdentifierStart(int c) {
  return isDoubleByte(c) || (charClass(c) & (kClassLetter | kClassLead | kClassUnderscore)) != 0;
}
inline bool isIdentifierChar(int c) {
  return isDoubleByte(c) || (charClass(c) & (kClassLetter | kClassLead | kClassUnderscore | kClassDigit)) != 0;
}
inline bool isDigitChar(int c) { return c >= '0' && c <= '9'; }
inline bool isSpaceChar(int c) { return (charClass(c) & kClassSpace) != 0; }
// ASCII identifier characters: the bytes a fast scan may take as they are.
inline bool isPlainIdentifierByte(unsigned char b) {
  return (kCharClasses[b] & (kClassLetter | kClassDigit | kClassUnderscore)) != 0;
}

// Whether a byte can be the second byte of a Shift-JIS character.
inline bool isTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Whether the byte at `pos` of a text that starts at a character boundary is
// the trail byte of a Shift-JIS character.
bool isTrailByteAt(std::string_view text, size_t pos);

}  // namespace kcc
