#include "kcc/framework/escape_decoder.h"

#include <cstdint>

#include "kcc/framework/error_reporter.h"
#include "kcc/framework/framework_texts.h"
#include "kcc/framework/source_charset.h"

namespace kcc {

namespace {

int hexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Output {
 public:
  Output(EscapeMode mode, ByteString& out) : mode_(mode), out_(out) {}
  void value(unsigned v) {
    if (mode_ == EscapeMode::Bytes) {
      out_.push_back(static_cast<char>(v));
    } else {
      out_.push_back(static_cast<char>(v & 0xFF));
      out_.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
  }
  // An ordinary character starting at body[i]; returns the bytes it used.
  size_t character(std::string_view body, size_t i) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    bool pair = isSourceLead(c) && i + 1 < body.size();
    if (mode_ == EscapeMode::Bytes) {
      out_.push_back(static_cast<char>(c));
      if (pair) out_.push_back(body[i + 1]);
    } else if (pair) {
      value(c * 256u + static_cast<unsigned char>(body[i + 1]));
    } else {
      value(static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(c))));
    }
    return pair ? 2 : 1;
  }

 private:
  EscapeMode mode_;
  ByteString& out_;
};

int simpleEscape(unsigned char c) {
  switch (c) {
    case '"': return 0x22;
    case '\'': return 0x27;
    case '?': return 0x3F;
    case '\\': return 0x5C;
    case 'a': return 0x07;
    case 'b': return 0x08;
    case 'f': return 0x0C;
    case 'n': return 0x0A;
    case 'r': return 0x0D;
    case 't': return 0x09;
    case 'v': return 0x0B;
    default: return -1;
  }
}

}  // namespace

bool decodeEscapes(std::string_view body, EscapeMode mode, ByteString& out) {
  Output o(mode, out);
  bool reported = false;
  size_t i = 0;
  while (i < body.size()) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    if (c != '\\') {
      i += o.character(body, i);
      continue;
    }
    if (i + 1 >= body.size()) {
      ErrorReporter::instance().report(Severity::Error, frameworkText(FrameworkText::BadEscape), 0);
      reported = true;
      ++i;
      continue;
    }
    unsigned char e = static_cast<unsigned char>(body[i + 1]);
    if (int v = simpleEscape(e); v >= 0) {
      o.value(static_cast<unsigned>(v));
      i += 2;
    } else if (e >= '0' && e <= '7') {
      unsigned v = 0;
      size_t j = i + 1;
      for (int k = 0; k < 3 && j < body.size() && body[j] >= '0' && body[j] <= '7'; ++k, ++j) v = v * 8 + (body[j] - '0');
      o.value(mode == EscapeMode::Bytes ? (v & 0xFF) : v);
      i = j;
    } else if (e == 'x') {
      size_t j = i + 2;
      if (j >= body.size() || hexDigit(static_cast<unsigned char>(body[j])) < 0) {
        ErrorReporter::instance().report(Severity::Error, frameworkText(FrameworkText::HexDigitNeeded));
        reported = true;
        i += 2;
        continue;
      }
      // The digits are taken in pairs; each pair (or a last single digit)
      // gives one byte or unit.
      while (j < body.size() && hexDigit(static_cast<unsigned char>(body[j])) >= 0) {
        unsigned v = static_cast<unsigned>(hexDigit(static_cast<unsigned char>(body[j++])));
        if (j < body.size() && hexDigit(static_cast<unsigned char>(body[j])) >= 0) {
          v = v * 16 + static_cast<unsigned>(hexDigit(static_cast<unsigned char>(body[j++])));
        }
        o.value(v);
      }
      if (j < body.size() && body[j] == '"') ++j;
      i = j;
    } else {
      // The character is reported by its code (a Shift-JIS pair as one code)
      // and then taken as an ordinary character.
      unsigned code = e;
      if (isSourceLead(e) && i + 2 < body.size()) code = e * 256u + static_cast<unsigned char>(body[i + 2]);
      ErrorReporter::instance().report(Severity::Error, frameworkText(FrameworkText::BadEscape), code);
      reported = true;
      ++i;
    }
  }
  return reported;
}

}  // namespace kcc
