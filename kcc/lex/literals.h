#pragma once
// The values of literal texts: escape sequences of string and character
// literals, integer and floating literals.
#include <cstdint>
#include <string>
#include <string_view>

#include "kcc/framework/byte_string.h"

namespace kcc {

// The bytes a string or character literal stands for. text is the token text
// with its quotes (a leading L of a wide character literal is skipped). A
// wide literal gives 16-bit units, low byte first. A bad escape reports 2380
// with the decoder's description. No terminating zero is added.
ByteString decodeString(std::string_view text, bool wide, int subCode);

// Whether the text of a number token is a floating literal (a decimal one
// with '.' or an exponent, or a hexadecimal one with a binary exponent).
bool isFloatingLiteral(std::string_view text);

// Suffix classes of literals.
enum LiteralSuffix : int {
  kSuffixNone = 0,
  kSuffixUnsigned = 32,        // u
  kSuffixLong = 128,           // l
  kSuffixUnsignedLong = 256,   // lu, ul
  kSuffixFloat = 512,          // f
  kSuffixLongDouble = 1024,    // l on a floating literal
  kSuffixLongLong = 2048,      // ll
  kSuffixUnsignedLongLong = 4096,  // ull, llu
};

struct IntegerLiteral {
  uint64_t value = 0;
  int suffix = kSuffixNone;
};
// Reads an integer literal: "0x" hexadecimal, "0b" binary, "0q" base 4, a
// leading 0 octal, else decimal; suffixes u, l, ll in either case (ll as
// "ll" or "LL"), with u before or after them. Bad digits and left-over
// characters report 2010; a value beyond `bits` bits reports 2020 (the
// value wraps beyond 64 bits).
IntegerLiteral parseIntegerLiteral(std::string_view text, int subCode, int bits = 64);

struct FloatLiteral {
  double value = 0;
  int suffix = kSuffixNone;
};
// Reads a floating literal: digits with at most one '.', an optional
// exponent, suffix f (float) or l (long double, which is double); or "0x",
// hexadecimal digits with at most one '.' and a binary exponent "p". The
// value is the correctly rounded double (infinite when too large).
FloatLiteral parseFloatLiteral(std::string_view text, int subCode);

// A printable single-byte character as itself, any other value as "%Xh".
std::string charDisplayText(int c);

}  // namespace kcc
