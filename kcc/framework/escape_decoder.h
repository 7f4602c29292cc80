#pragma once
// Decoding of the escape sequences in the body of a C string or character
// literal (the text between the quotes), into bytes or into 16-bit units.
// Problems are reported through the error reporter (collected, not printed).
#include <string_view>

#include "kcc/framework/byte_string.h"

namespace kcc {

enum class EscapeMode {
  Bytes,  // one byte per character; a Shift-JIS pair stays two bytes
  Units,  // one 16-bit unit per character, appended low byte first
};

// Appends the decoded body to out. Returns true when a report was made.
bool decodeEscapes(std::string_view body, EscapeMode mode, ByteString& out);

}  // namespace kcc
