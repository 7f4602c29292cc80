/*
 * Recognises the hexadecimal part of a universal character name, computes its code point and maps
 * that to a Shift-JIS code. universalNameDigits() has to accept the text first, because
 * universalNameValue() uses the digits without checking them. universalCharacter() then rejects
 * code points that may not be named and looks up the rest through sjisCodeOf().
 */
#include "kcc/lex/universal_names.h"

#include <algorithm>
#include <string>

#include "kcc/driver/diagnostics.h"
#include "unicodeToSjis.h"

namespace kcc {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int universalNameDigits(std::string_view text) {
  if (text.empty() || (text[0] != 'u' && text[0] != 'U')) return 0;
  int digits = text[0] == 'u' ? 4 : 8;
  if (text.size() < static_cast<size_t>(digits) + 1) return 0;
  for (int i = 1; i <= digits; ++i)
    if (hexDigit(text[static_cast<size_t>(i)]) < 0) return 0;
  return digits;
}

// For "u3042" with 4 digits the result is 0x3042; eight digits fill the 32 bits exactly, so
// nothing overflows.
uint32_t universalNameValue(std::string_view text, int digits) {
  uint32_t value = 0;
  for (int i = 1; i <= digits; ++i) value = value * 16 + static_cast<uint32_t>(hexDigit(text[static_cast<size_t>(i)]));
  return value;
}

int sjisCodeOf(uint32_t codePoint) {
  const auto* first = texts::unicodeToSjis;
  const auto* last = first + texts::unicodeToSjis_count;
  // The binary search needs the rows in ascending code point order. It stops at the first row not
  // below the code point, hence the equality test.
  const auto* it = std::lower_bound(first, last, codePoint,
                                    [](const std::uint16_t(&row)[2], uint32_t cp) { return row[0] < cp; });
  return it != last && (*it)[0] == codePoint ? (*it)[1] : 0;
}

int universalCharacter(std::string_view spelling, uint32_t codePoint, int subCode) {
  reportLaterFeature(5420, subCode);
  // Only $, @ and ` of the characters below U+00A0 may be named, and no
  // surrogate or value beyond Unicode.
  bool named = codePoint == 0x24 || codePoint == 0x40 || codePoint == 0x60;
  if ((codePoint < 0xA0 && !named) || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
    report(3180, subCode, spelling);
    return -1;
  }
  if (named) return static_cast<int>(codePoint);
  int code = sjisCodeOf(codePoint);
  if (code == 0) {
    report(3190, subCode, spelling);
    return -1;
  }
  return code;
}

}  // namespace kcc
