/*
 * Formats by scanning the format once: plain bytes are copied, and each conversion is parsed into
 * a Field, takes its arguments in order and is appended to the output. Integers go through
 * formatInteger, which builds digits and prefix separately; texts and characters go straight to
 * pad, where the width is applied. The type stored in the argument, not the conversion letter
 * alone, decides how a value is read.
 */
#include "kcc/framework/text_format.h"

#include <cstdio>

#include "kcc/framework/byte_string.h"

namespace kcc {

// Defined here because the header only declares ByteString. The argument holds a view, so the
// string must outlive the formatting call.
FormatArg::FormatArg(const ByteString& s) : isText_(true), text_(s.view()) {}

namespace {

// -1 means that no width or precision was given; a precision of 0 is a real value with its own
// effect.
struct Field {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;
  int precision = -1;
  char conversion = 0;
};

// Sign and base prefix come apart from the body so that zeros can go between them: -42 in width 6
// gives "-00042" with zeroPad and "   -42" without. Left alignment wins over zero padding.
void pad(std::string& out, const Field& field, std::string_view body, std::string_view prefix, bool zeroPad) {
  size_t total = body.size() + prefix.size();
  // The comparison comes first because the unsigned subtraction would wrap for a body wider than
  // the field.
  size_t fill = field.width > 0 && static_cast<size_t>(field.width) > total ? field.width - total : 0;
  if (field.left) {
    out += prefix;
    out += body;
    out.append(fill, ' ');
  } else if (zeroPad) {
    out += prefix;
    out.append(fill, '0');
    out += body;
  } else {
    out.append(fill, ' ');
    out += prefix;
    out += body;
  }
}

std::string digitsOf(uint64_t v, unsigned base, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char buf[72];
  int n = 0;
  // The loop runs at least once, so 0 gives "0". Digits come out lowest first and are reversed
  // below.
  do {
    buf[n++] = set[v % base];
    v /= base;
  } while (v != 0);
  std::string s;
  while (n > 0) s += buf[--n];
  return s;
}

void formatInteger(std::string& out, const Field& field, int64_t value, int lengthBits) {
  bool isSigned = field.conversion == 'd' || field.conversion == 'i';
  uint64_t magnitude;
  bool negative = false;
  if (isSigned) {
    int64_t v = value;
    // Arguments arrive widened to 64 bits, so the value is cut back to the size the format names:
    // 4294967295 under %d becomes -1.
    if (lengthBits == 32) v = static_cast<int32_t>(value);
    if (lengthBits == 16) v = static_cast<int16_t>(value);
    negative = v < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive value does
    // not fit the signed type.
    magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  } else {
    magnitude = static_cast<uint64_t>(value);
    if (lengthBits == 32) magnitude &= 0xFFFFFFFFu;
    if (lengthBits == 16) magnitude &= 0xFFFFu;
  }
  unsigned base = 10;
  if (field.conversion == 'o') base = 8;
  if (field.conversion == 'x' || field.conversion == 'X' || field.conversion == 'p') base = 16;
  std::string body = digitsOf(magnitude, base, field.conversion == 'X');
  if (field.precision >= 0) {
    // A zero with precision 0 prints no digits; otherwise precision is a minimum digit count, so
    // %.3d of 7 gives "007".
    if (field.precision == 0 && magnitude == 0) body.clear();
    if (body.size() < static_cast<size_t>(field.precision)) body.insert(0, field.precision - body.size(), '0');
  }
  std::string prefix;
  if (negative) {
    prefix = "-";
  } else if (isSigned && field.plus) {
    prefix = "+";
  } else if (isSigned && field.space) {
    prefix = " ";
  }
  if (field.alt && magnitude != 0) {
    if (base == 16) prefix += field.conversion == 'X' ? "0X" : "0x";
    // Octal gets its 0 only when the precision has not already put one in front: 8 under %#o gives
    // "010", and so does %#.3o.
    if (base == 8 && (body.empty() || body[0] != '0')) body.insert(0, "0");
  }
  // A precision switches zero padding off: %05.3d of 7 gives "  007".
  pad(out, field, body, prefix, field.zero && !field.left && field.precision < 0);
}

}  // namespace

void formatAppend(std::string& out, std::string_view format, std::initializer_list<FormatArg> args) {
  formatAppend(out, format, args.begin(), args.size());
}

void formatAppend(std::string& out, std::string_view format, const FormatArg* args, size_t count) {
  size_t next = 0;
  // Gives null once the arguments run out; the conversions below then append nothing.
  auto take = [&]() -> const FormatArg* { return next < count ? &args[next++] : nullptr; };
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    size_t start = i;
    Field field;
    ++i;
    for (; i < format.size(); ++i) {
      char f = format[i];
      if (f == '-') field.left = true;
      else if (f == '+') field.plus = true;
      else if (f == ' ') field.space = true;
      else if (f == '#') field.alt = true;
      else if (f == '0') field.zero = true;
      else break;
    }
    if (i < format.size() && format[i] == '*') {
      const FormatArg* a = take();
      // A text or a missing argument counts as width 0. A negative width means left alignment, so
      // -8 acts like "-" with width 8.
      field.width = a && !a->isText() ? static_cast<int>(a->number()) : 0;
      if (field.width < 0) {
        field.left = true;
        field.width = -field.width;
      }
      ++i;
    } else {
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        field.width = (field.width < 0 ? 0 : field.width) * 10 + (format[i] - '0');
        // The cap keeps the multiplication by 10 within int however many digits follow.
        if (field.width > 100000) field.width = 100000;
        ++i;
      }
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      // A point without digits means precision 0.
      field.precision = 0;
      if (i < format.size() && format[i] == '*') {
        const FormatArg* a = take();
        field.precision = a && !a->isText() ? static_cast<int>(a->number()) : 0;
        // A negative precision from an argument counts as none given.
        if (field.precision < 0) field.precision = -1;
        ++i;
      } else {
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
          field.precision = field.precision * 10 + (format[i] - '0');
          if (field.precision > 100000) field.precision = 100000;
          ++i;
        }
      }
    }
    // A single l keeps 32 bits, so %ld of 4294967296 prints 0; ll, z and j select 64.
    int lengthBits = 32;
    while (i < format.size() && (format[i] == 'h' || format[i] == 'l' || format[i] == 'z' || format[i] == 'j')) {
      if (format[i] == 'h') lengthBits = 16;
      if (format[i] == 'l' && i + 1 < format.size() && format[i + 1] == 'l') {
        lengthBits = 64;
        ++i;
      }
      if (format[i] == 'z' || format[i] == 'j') lengthBits = 64;
      ++i;
    }
    // The format ended inside a conversion, so its text is kept from the % on: "50%" stays "50%".
    if (i >= format.size()) {
      out.append(format.substr(start));
      break;
    }
    field.conversion = format[i];
    switch (field.conversion) {
      case '%': out += '%'; break;
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'p': {
        const FormatArg* a = take();
        if (!a) break;
        if (a->isText()) {
          // A text under a number conversion keeps its width, but precision and the zero flag have
          // no effect.
          pad(out, field, a->text(), {}, false);
        } else {
          formatInteger(out, field, a->number(), field.conversion == 'p' ? 64 : lengthBits);
        }
        break;
      }
      case 'c': {
        const FormatArg* a = take();
        if (!a) break;
        std::string body;
        if (a->isText()) body = std::string(a->text().substr(0, 1));
        else body = std::string(1, static_cast<char>(a->number()));
        pad(out, field, body, {}, false);
        break;
      }
      case 's': {
        const FormatArg* a = take();
        if (!a) break;
        std::string_view body;
        // Declared outside the branch because body may view it until pad has run.
        std::string numberText;
        if (a->isText()) {
          body = a->text();
        } else {
          numberText = std::to_string(a->number());
          body = numberText;
        }
        // For texts the precision is a maximum in bytes: %.3s of "abcdef" gives "abc".
        if (field.precision >= 0 && body.size() > static_cast<size_t>(field.precision)) body = body.substr(0, field.precision);
        pad(out, field, body, {}, false);
        break;
      }
      default:
        // Unknown conversion: keep the text as written.
        out.append(format.substr(start, i - start + 1));
        break;
    }
  }
}

}  // namespace kcc
