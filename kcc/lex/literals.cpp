/*
 * Turns the spelling of a literal into the value it stands for: bytes for strings and characters,
 * an integer or a double for numbers. String text goes through two passes, first universal
 * character names and then the remaining escapes, because the first pass produces Shift-JIS bytes
 * that the second must take as ordinary text. The number parsers move one index through the text,
 * from prefix to digits to suffix, and whatever is left behind that index makes the literal
 * malformed. Errors are reported under the caller's subCode, and the parsers still hand back a
 * value.
 */
#include "kcc/lex/literals.h"

#include <charconv>
#include <cmath>

#include "kcc/driver/diagnostics.h"
#include "kcc/framework/error_reporter.h"
#include "kcc/framework/escape_decoder.h"
#include "kcc/lex/universal_names.h"
#include "platform/sjis.h"

namespace kcc {

namespace {

// The body of a literal with each universal character name replaced by the
// Shift-JIS bytes of its character (other escapes stay for the decoder).
std::string withUniversalNames(std::string_view body, int subCode) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    // A Shift-JIS trail byte can be 0x5C, the code of the backslash, so a pair is copied whole
    // before the test for an escape.
    if (platform::isSjisLead(c) && i + 1 < body.size()) {
      out += body.substr(i, 2);
      ++i;
      continue;
    }
    if (c != '\\' || i + 1 >= body.size()) {
      out += body[i];
      continue;
    }
    std::string_view after = body.substr(i + 1);
    int digits = universalNameDigits(after);
    if (digits == 0) {
      // Another escape: its next character goes along, so that "\\u" stays.
      out += body.substr(i, 2);
      ++i;
      continue;
    }
    std::string_view spelling = body.substr(i, static_cast<size_t>(digits) + 2);
    int code = universalCharacter(spelling, universalNameValue(after, digits), subCode);
    // A code from 256 up is a two-byte character, written lead byte first. A negative code adds
    // nothing to the output.
    if (code >= 256) out += static_cast<char>(code >> 8);
    if (code >= 0) out += static_cast<char>(code & 0xFF);
    i += static_cast<size_t>(digits) + 1;
  }
  return out;
}

}  // namespace

ByteString decodeString(std::string_view text, bool wide, int subCode) {
  if (!text.empty() && text[0] == 'L') text.remove_prefix(1);
  std::string_view body = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
  // Declared outside the branch because body may become a view into it and is read until
  // decodeEscapes returns.
  std::string named;
  if (body.find('\\') != std::string_view::npos) {
    named = withUniversalNames(body, subCode);
    body = named;
  }
  ByteString out;
  // Messages left from earlier work would otherwise be counted as errors of this literal. However
  // many the decoder leaves, only the first is reported.
  ThreadMessages::clear();
  decodeEscapes(body, wide ? EscapeMode::Units : EscapeMode::Bytes, out);
  if (ThreadMessages::count() > 0) report(2380, subCode, ThreadMessages::line(0).value_or(""));
  return out;
}

namespace {

// Accepts hexadecimal digits whatever the base, so the caller must compare the result with its
// base.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The second argument must be a lowercase letter, since the uppercase form is computed from it.
bool isLetter(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

}  // namespace

namespace {

// "ll" or "LL" (never mixed) at text[i].
bool readLongLong(std::string_view text, size_t& i) {
  if (i + 1 < text.size() && (text[i] == 'l' || text[i] == 'L') && text[i + 1] == text[i]) {
    i += 2;
    return true;
  }
  return false;
}

// The suffix of an integer literal at text[i]: u, l, ll in either case,
// u before or after l or ll.
int readIntegerSuffix(std::string_view text, size_t& i) {
  bool isUnsigned = false;
  if (i < text.size() && isLetter(text[i], 'u')) {
    isUnsigned = true;
    ++i;
  }
  int length = 0;
  // The double form is tried first, as a single l would match its first half. For "lL" it fails,
  // one l is taken, and the L remains for the caller to report.
  if (readLongLong(text, i)) {
    length = 2;
  } else if (i < text.size() && isLetter(text[i], 'l')) {
    length = 1;
    ++i;
  }
  if (!isUnsigned && length > 0 && i < text.size() && isLetter(text[i], 'u')) {
    isUnsigned = true;
    ++i;
  }
  if (length == 2) return isUnsigned ? kSuffixUnsignedLongLong : kSuffixLongLong;
  if (length == 1) return isUnsigned ? kSuffixUnsignedLong : kSuffixLong;
  return isUnsigned ? kSuffixUnsigned : kSuffixNone;
}

}  // namespace

IntegerLiteral parseIntegerLiteral(std::string_view text, int subCode, int bits) {
  // Shifting a 64-bit value by 64 is undefined, hence the separate case. With 32 bits the limit is
  // 4294967295.
  const uint64_t limit = bits >= 64 ? UINT64_MAX : (1ULL << bits) - 1;
  IntegerLiteral result;
  size_t i = 0;
  unsigned base = 10;
  if (text.size() >= 2 && text[0] == '0' && (isLetter(text[1], 'x') || isLetter(text[1], 'b') || isLetter(text[1], 'q'))) {
    base = isLetter(text[1], 'x') ? 16 : isLetter(text[1], 'b') ? 2 : 4;
    i = 2;
    if (i >= text.size() || digitValue(text[i]) < 0) {
      report(2010, subCode, text);
      return result;
    }
  } else if (!text.empty() && text[0] == '0') {
    // The index stays at 0, so the leading zero is read as an octal digit and a plain "0" needs no
    // special case.
    base = 8;
  }
  bool tooLarge = false;
  for (; i < text.size(); ++i) {
    int d = digitValue(text[i]);
    if (d < 0) break;
    if (static_cast<unsigned>(d) >= base) {
      report(2010, subCode, text);
      return result;
    }
    // The test is rearranged so that it cannot overflow itself. With 32 bits and base 10, after
    // 429496729 a digit 5 passes, while a 6 gives (4294967295 - 6) / 10 = 428496728 + 1000000 and
    // is reported. The flag keeps it to one report per literal.
    if (result.value > (limit - static_cast<unsigned>(d)) / base && !tooLarge) {
      tooLarge = true;
      report(2020, subCode, text);
    }
    result.value = result.value * base + static_cast<unsigned>(d);
  }
  result.suffix = readIntegerSuffix(text, i);
  if (i < text.size()) report(2010, subCode, text);
  return result;
}

namespace {

// The suffix f or l of a floating literal at text[i], if any.
void readFloatSuffix(std::string_view text, size_t& i, FloatLiteral& result) {
  if (i >= text.size()) return;
  if (isLetter(text[i], 'f')) {
    result.suffix = kSuffixFloat;
    ++i;
  } else if (isLetter(text[i], 'l')) {
    result.suffix = kSuffixLongDouble;
    ++i;
  }
}

// "0x" hexadecimal digits with at most one '.', then the binary exponent p
// (which must be there) and a suffix.
FloatLiteral parseHexFloatLiteral(std::string_view text, int subCode) {
  FloatLiteral result;
  reportLaterFeature(5430, subCode);
  std::string clean;
  // Skips the "0x" that the caller has checked; from_chars takes hexadecimal digits without a
  // prefix.
  size_t i = 2;
  bool dotSeen = false, digits = false, bad = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (digitValue(c) >= 0) {
      clean += c;
      digits = true;
    } else if (c == '.' && !dotSeen) {
      dotSeen = true;
      clean += c;
    } else {
      break;
    }
  }
  if (!digits) bad = true;
  if (i < text.size() && isLetter(text[i], 'p')) {
    clean += 'p';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
    size_t digitsStart = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (i - digitsStart < 9) clean += text[i];
    }
    if (i == digitsStart) bad = true;
  } else {
    bad = true;
  }
  readFloatSuffix(text, i, result);
  if (i < text.size() || bad) {
    report(2010, subCode, text);
    return result;
  }
  double v = 0;
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v, std::chars_format::hex);
  (void)end;
  // from_chars leaves v unchanged on this error, so the exponent's sign decides: 0x1p-5000 gives
  // zero, 0x1p5000 infinity.
  if (ec == std::errc::result_out_of_range) v = clean.find("p-") != std::string::npos ? 0.0 : HUGE_VAL;
  result.value = v;
  return result;
}

}  // namespace

FloatLiteral parseFloatLiteral(std::string_view text, int subCode) {
  if (text.size() > 2 && text[0] == '0' && isLetter(text[1], 'x')) return parseHexFloatLiteral(text, subCode);
  FloatLiteral result;
  // The digits, dot and exponent are checked here and converted in one
  // correctly rounded step.
  std::string clean;
  size_t i = 0;
  bool dotSeen = false;
  bool bad = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      clean += c;
    } else if (c == '.') {
      if (dotSeen) {
        // The extra dot is dropped and reading goes on, so "1.2.3" is reported once, at the end,
        // and yields 1.23.
        bad = true;
        continue;
      }
      dotSeen = true;
      clean += c;
    } else {
      break;
    }
  }
  // from_chars needs at least one digit, so ".e5" is converted as "0e5".
  if (clean.empty() || clean == ".") clean.assign(1, '0');
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t digitsStart = i;
    long exponent = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Stops growing before long could overflow, yet still steps over the remaining digits to
      // reach the suffix.
      if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == digitsStart) {
      bad = true;
    } else if (exponent >= 65536) {
      report(2020, subCode, text);
      // Still far outside the range of double, so 1e-70000 becomes "1e-65536" and ends as zero
      // below.
      exponent = 65536;
    }
    clean += 'e';
    if (negative) clean += '-';
    clean += std::to_string(exponent);
  }
  readFloatSuffix(text, i, result);
  if (i < text.size()) bad = true;
  if (bad) report(2010, subCode, text);
  double v = 0;
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too large gives infinity; too small gives zero.
    size_t e = clean.find('e');
    bool negativeExponent = e != std::string::npos && e + 1 < clean.size() && clean[e + 1] == '-';
    v = negativeExponent ? 0.0 : HUGE_VAL;
  }
  result.value = v;
  return result;
}

bool isFloatingLiteral(std::string_view text) {
  bool hex = text.size() > 1 && text[0] == '0' && isLetter(text[1], 'x');
  // In hexadecimal e is a digit, so 0x1E is an integer and only a p marks a floating literal.
  if (hex) return text.find_first_of("pP") != std::string_view::npos;
  return text.find_first_of(".eE") != std::string_view::npos;
}

std::string charDisplayText(int c) {
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  // Negative values are shown as "0h"; a line feed, 10, gives "Ah".
  return formatText("%Xh", c < 0 ? 0 : c);
}

}  // namespace kcc
