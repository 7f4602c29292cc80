/*
 * Turns the texts of literal tokens into values and formats character codes for display. The two
 * number parsers move one index through digits and suffix and treat characters left over as an
 * error. Faults are reported and a value is still returned, so a caller cannot tell from the
 * result that something was wrong. String bodies go through the escape decoder, whose complaints
 * come back over the ThreadMessages list.
 */
#include "kcc/lex/literals.h"

#include <charconv>
#include <cmath>

#include "kcc/driver/diagnostics.h"
#include "kcc/framework/error_reporter.h"
#include "kcc/framework/escape_decoder.h"

namespace kcc {

ByteString decodeString(std::string_view text, bool wide, int subCode) {
  if (!text.empty() && text[0] == 'L') text.remove_prefix(1);
  // A text too short to hold both quotes gives an empty body; otherwise the first and last
  // characters are dropped unchecked.
  std::string_view body = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
  ByteString out;
  // Emptied first so that the count below reflects this decoding alone.
  ThreadMessages::clear();
  decodeEscapes(body, wide ? EscapeMode::Units : EscapeMode::Bytes, out);
  if (ThreadMessages::count() > 0) report(2380, subCode, ThreadMessages::line(0).value_or(""));
  return out;
}

namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// lower must be a lower-case letter: 'x' matches both 'x' and 'X'.
bool isLetter(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

}  // namespace

IntegerLiteral parseIntegerLiteral(std::string_view text, int subCode) {
  IntegerLiteral result;
  size_t i = 0;
  unsigned base = 10;
  if (text.size() >= 2 && text[0] == '0' && (isLetter(text[1], 'x') || isLetter(text[1], 'b') || isLetter(text[1], 'q'))) {
    base = isLetter(text[1], 'x') ? 16 : isLetter(text[1], 'b') ? 2 : 4;
    i = 2;
    // Catches a bare prefix such as "0x"; a digit too big for the base, as in "0b2", passes here
    // and fails in the loop.
    if (i >= text.size() || digitValue(text[i]) < 0) {
      report(2010, subCode, text);
      return result;
    }
  } else if (!text.empty() && text[0] == '0') {
    // The index stays on the leading 0, which adds nothing, so a lone "0" reads as 0 and "017" as
    // 1 * 8 + 7 = 15.
    base = 8;
  }
  bool tooLarge = false;
  for (; i < text.size(); ++i) {
    int d = digitValue(text[i]);
    if (d < 0) break;
    // Letters a to f count as digits in every base, so "12f" is rejected here with the value 12
    // and does not reach the suffix code.
    if (static_cast<unsigned>(d) >= base) {
      report(2010, subCode, text);
      return result;
    }
    result.value = result.value * base + static_cast<unsigned>(d);
    // The flag limits the report to one per literal, however many digits follow; 4294967296 is the
    // first value to trigger it.
    if (result.value > 0xFFFFFFFFu && !tooLarge) {
      tooLarge = true;
      report(2020, subCode, text);
    }
  }
  if (i < text.size()) {
    char s = text[i];
    if (isLetter(s, 'l')) {
      result.suffix = kSuffixLong;
      ++i;
      // One more letter is accepted, and it must be the other one: "10lu" is complete, while
      // "10ll" leaves an l that is reported below.
      if (i < text.size() && isLetter(text[i], 'u')) {
        result.suffix = kSuffixUnsignedLong;
        ++i;
      }
    } else if (isLetter(s, 'u')) {
      result.suffix = kSuffixUnsigned;
      ++i;
      if (i < text.size() && isLetter(text[i], 'l')) {
        result.suffix = kSuffixUnsignedLong;
        ++i;
      }
    }
  }
  if (i < text.size()) report(2010, subCode, text);
  return result;
}

FloatLiteral parseFloatLiteral(std::string_view text, int subCode) {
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
        // A second dot is dropped and reading goes on, so "1.2.3" is reported but still converts
        // as 1.23.
        bad = true;
        continue;
      }
      dotSeen = true;
      clean += c;
    } else {
      break;
    }
  }
  // The conversion needs at least one digit; ".e5" becomes "0e5".
  if (clean.empty() || clean == ".") clean.assign(1, '0');
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t digitsStart = i;
    long exponent = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Growth stops once the exponent reaches 1000000, so it stays below 10000000 and cannot
      // overflow a long, whatever the number of digits.
      if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == digitsStart) {
      // The exponent stays 0 here, so "1e+" is reported and converts as "1e0".
      bad = true;
    } else if (exponent >= 65536) {
      report(2020, subCode, text);
      exponent = 65536;
    }
    clean += 'e';
    if (negative) clean += '-';
    clean += std::to_string(exponent);
  }
  if (i < text.size()) {
    if (isLetter(text[i], 'f')) {
      result.suffix = kSuffixFloat;
      ++i;
    } else if (isLetter(text[i], 'l')) {
      result.suffix = kSuffixLongDouble;
      ++i;
    }
  }
  if (i < text.size()) bad = true;
  if (bad) report(2010, subCode, text);
  double v = 0;
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  (void)end;
  // from_chars leaves v unchanged on this error, so the result has to be chosen here.
  if (ec == std::errc::result_out_of_range) {
    // Too large gives infinity; too small gives zero.
    size_t e = clean.find('e');
    bool negativeExponent = e != std::string::npos && e + 1 < clean.size() && clean[e + 1] == '-';
    v = negativeExponent ? 0.0 : HUGE_VAL;
  }
  result.value = v;
  return result;
}

std::string charDisplayText(int c) {
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  return formatText("%Xh", c < 0 ? 0 : c);
}

}  // namespace kcc
