/*
 * Builds a table of class bits for all 256 byte values at compile time, and uses its lead-byte
 * class to tell whether a position in Shift-JIS text is the second half of a two-byte character.
 */
#include "kcc/lex/char_classes.h"

#include <array>

namespace kcc {

namespace {

// Classes are combined by or, so a byte can have several: a tab is control and space, while a line
// feed is control and line feed but not space.
constexpr std::array<uint16_t, 256> buildClasses() {
  std::array<uint16_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] |= kClassControl;
  t['`'] |= kClassControl;
  t[0x7F] |= kClassControl;
  t[0x80] |= kClassControl;
  t[0xA0] |= kClassControl;
  for (int c = 0xFD; c <= 0xFF; ++c) t[c] |= kClassControl;
  t[' '] |= kClassSymbol;
  for (int c = 0x21; c <= 0x2F; ++c) t[c] |= kClassSymbol;
  for (int c = 0x3A; c <= 0x40; ++c) t[c] |= kClassSymbol;
  for (int c = 0x5B; c <= 0x5E; ++c) t[c] |= kClassSymbol;
  for (int c = 0x7B; c <= 0x7E; ++c) t[c] |= kClassSymbol;
  for (int c = '0'; c <= '9'; ++c) t[c] |= kClassDigit;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= kClassLetter;
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= kClassLetter;
  for (int c = 0x81; c <= 0x9F; ++c) t[c] |= kClassLead;
  for (int c = 0xE0; c <= 0xFC; ++c) t[c] |= kClassLead;
  for (int c = 0xA1; c <= 0xDF; ++c) t[c] |= kClassKana;
  t['_'] |= kClassUnderscore;
  for (int c : {0x09, 0x0B, 0x0C, 0x0D, 0x1A, 0x20}) t[c] |= kClassSpace;
  t['\n'] |= kClassLineFeed;
  return t;
}

constexpr std::array<uint16_t, 256> kTable = buildClasses();

}  // namespace

const uint16_t kCharClasses[256] = {
#define ROW(i) kTable[i], kTable[i + 1], kTable[i + 2], kTable[i + 3], kTable[i + 4], kTable[i + 5], kTable[i + 6], kTable[i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),
    ROW(64),  ROW(72),  ROW(80),  ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

// A lead value just before pos is not enough, as that byte may itself be a trail byte. For 83 83
// 41 (hex), position 1 is a trail byte and position 2 is not.
bool isTrailByteAt(std::string_view text, size_t pos) {
  auto isLead = [&](size_t i) { return (kCharClasses[static_cast<unsigned char>(text[i])] & kClassLead) != 0; };
  if (pos == 0 || !isLead(pos - 1)) return false;
  // Steps by whole characters, so text must begin at a character boundary; overshooting pos means
  // it lies inside one.
  size_t i = 0;
  while (i < pos) i += isLead(i) ? 2 : 1;
  return i != pos;
}

}  // namespace kcc
