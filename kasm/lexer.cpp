#include "kasm/lexer.h"

namespace kasm {

namespace {

// Fills gCharClasses before any line is read.
struct ClassTable {
  ClassTable() {
    CharClass* c = gCharClasses;
    for (int i = 0; i < 256; ++i) c[i] = kBlank;
    for (int i : {0x02, 0x0A, 0x1B, 0xFF}) c[i] = kSpecial;
    for (char ch : std::string_view("!\"#'()*+,-/:;<=>[\\]^{|}~")) c[static_cast<unsigned char>(ch)] = kSpecial;
    c[static_cast<unsigned char>('.')] = kDot;
    for (int i = '0'; i <= '9'; ++i) c[i] = kDigit;
    c[static_cast<unsigned char>('&')] = kAmp;
    for (char ch : std::string_view("\x03$%?@_")) c[static_cast<unsigned char>(ch)] = kNameChar;
    for (int i = 'A'; i <= 'Z'; ++i) c[i] = kNameChar;
    for (int i = 'a'; i <= 'z'; ++i) c[i] = kNameChar;
    for (int i = 0xA1; i <= 0xDF; ++i) c[i] = kNameChar;
    for (int i = 0x81; i <= 0x9F; ++i) c[i] = kLead;
    for (int i = 0xE0; i <= 0xFC; ++i) c[i] = kLead;
    // Blanks: the control bytes other than the special ones, space, '`',
    // 7Fh, 80h, A0h, FDh, FEh (already blank by default).
  }
};

}  // namespace

CharClass gCharClasses[256];

namespace {
ClassTable kClasses;
}  // namespace

void setUtf8Source() {
  // Every byte of 80h and above is part of a name or of the text around
  // it; none takes the next byte with it.
  for (int i = 0x80; i <= 0xFE; ++i) gCharClasses[i] = kNameChar;
}

void skipBlanks(std::string_view s, size_t& p) {
  while (p < s.size() && gCharClasses[static_cast<unsigned char>(s[p])] == kBlank) ++p;
}

std::string_view trimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  skipBlanks(s, b);
  while (e > b && gCharClasses[static_cast<unsigned char>(s[e - 1])] == kBlank) --e;
  return s.substr(b, e - b);
}

void Lexer::setLine(std::string_view line) {
  // The text is kept in a buffer of its own (never inside the string
  // object), so that moving it keeps the tokens read from it valid; the
  // buffer is reused from line to line.
  if (line_.capacity() < kMinLineCapacity) line_.reserve(kMinLineCapacity);
  line_.assign(line);
  startLine();
}

void Lexer::takeLine(std::string& line) {
  if (line.capacity() < kMinLineCapacity) line.reserve(kMinLineCapacity);
  line_.swap(line);
  startLine();
}

void Lexer::startLine() {
  retired_.clear();
  static uint64_t lines = 0;
  lineSerial_ = ++lines;
  pos_ = 0;
  hasPushed_ = false;
  active_.clear();
  expansions_ = 0;
  loopName.clear();
  tokenTooLong = false;
  unterminatedString.clear();
  swallowingLead = -1;
}

namespace {

// The position of the first byte at or after p that is no blank (the
// double-byte space counts as a blank).
size_t blanksEnd(const char* d, size_t p, size_t n) {
  while (p < n) {
    unsigned char c = static_cast<unsigned char>(d[p]);
    if (gCharClasses[c] == kBlank) {
      ++p;
      continue;
    }
    if (c == 0x81 && p + 1 < n && static_cast<unsigned char>(d[p + 1]) == 0x40) {
      p += 2;
      continue;
    }
    break;
  }
  return p;
}

}  // namespace

void Lexer::skipBlanks() { pos_ = blanksEnd(line_.data(), pos_, line_.size()); }

namespace {

// The end of a name starting at s: a dot may only lead it; a double-byte
// lead byte takes the next byte with it.
size_t nameEnd(const char* d, size_t s, size_t n) {
  size_t p = s;
  if (gCharClasses[static_cast<unsigned char>(d[p])] == kDot) ++p;
  while (p < n) {
    CharClass k = gCharClasses[static_cast<unsigned char>(d[p])];
    if (k == kLead) {
      p += (p + 1 < n) ? 2 : 1;
      continue;
    }
    if (k == kDigit || k == kAmp || k == kNameChar) {
      ++p;
      continue;
    }
    break;
  }
  return p;
}

// The end of a number starting at s, with the exponent sign of a real
// ("1.0E-5" is one token).
size_t numberEnd(const char* d, size_t s, size_t n) {
  size_t p = s;
  bool sawDot = false;
  while (p < n) {
    unsigned char c = static_cast<unsigned char>(d[p]);
    CharClass k = gCharClasses[c];
    if (k == kDot) sawDot = true;
    if (k == kDot || k == kDigit || k == kAmp || k == kNameChar) {
      ++p;
      continue;
    }
    if ((c == '+' || c == '-') && sawDot && (d[p - 1] == 'e' || d[p - 1] == 'E') && p + 1 < n &&
        gCharClasses[static_cast<unsigned char>(d[p + 1])] == kDigit) {
      ++p;
      continue;
    }
    break;
  }
  return p;
}

}  // namespace

bool Lexer::atEnd() {
  Token t = peek(false);
  return t.kind == TokKind::End;
}

size_t Lexer::stringEnd(size_t s) {
  const char* d = line_.data();
  size_t n = line_.size(), p = s + 1;
  unsigned char quote = static_cast<unsigned char>(d[s]);
  bool closed = false;
  while (p < n) {
    unsigned char c = static_cast<unsigned char>(d[p]);
    if (c == quote) {
      if (p + 1 < n && static_cast<unsigned char>(d[p + 1]) == quote) {
        p += 2;
        continue;
      }
      ++p;
      closed = true;
      break;
    }
    if (gCharClasses[c] == kLead && p + 1 < n) {
      if (static_cast<unsigned char>(d[p + 1]) == quote) swallowingLead = c;
      p += 2;
      continue;
    }
    ++p;
  }
  if (!closed && unterminatedString.empty()) unterminatedString = line_.substr(s, p - s);
  if (closed) swallowingLead = -1;
  return p;
}

inline void Lexer::scan(Token& t) {
  const char* d = line_.data();
  size_t n = line_.size(), s = blanksEnd(d, pos_, n), p;
  pos_ = s;
  t.start = s;
  t.text = std::string_view();
  t.kind = TokKind::End;
  if (s >= n) return;  // the end of the line
  unsigned char c = static_cast<unsigned char>(d[s]);
  switch (gCharClasses[c]) {
    case kDot: case kAmp: case kNameChar: case kLead:
      p = nameEnd(d, s, n);
      t.kind = TokKind::Name;
      break;
    case kDigit:
      p = numberEnd(d, s, n);
      t.kind = TokKind::Number;
      break;
    default:
      if (c == '"' || c == '\'') {
        p = stringEnd(s);
        t.kind = TokKind::String;
        break;
      }
      // A comment ends the line.
      if (c == ';' || (c == '/' && s + 1 < n && d[s + 1] == '/')) {
        pos_ = n;
        return;
      }
      p = s + 1;
      if (p < n) {
        char e = d[p];
        bool two = (c == '=' && e == '=') || (c == '!' && e == '=') || (c == '<' && e == '=') ||
                   (c == '>' && e == '=') || (c == '&' && e == '&') || (c == '|' && e == '|') ||
                   (c == ':' && e == ':');
        if (two) ++p;
      }
      t.kind = TokKind::Special;
      break;
  }
  pos_ = p;
  t.text = std::string_view(d + s, p - s);
  if (p - s > 252 && t.kind != TokKind::String) tokenTooLong = true;
}

Token Lexer::nextScanned(bool expand) {
  if (hasPushed_) {
    hasPushed_ = false;
    pos_ = pushed_.start;
  }
  // One token object, returned from every path: the scanner fills the
  // caller's token in place.
  Token t;
  for (;;) {
    while (!active_.empty() && pos_ >= active_.back().end) active_.pop_back();
    scan(t);
    if (!expand || t.kind != TokKind::Name || !lookup_) return t;
    size_t extra = 0;
    const std::string* text = lookup_(t.text, std::string_view(line_.data() + pos_, line_.size() - pos_), extra);
    if (!text || !substitute(t, *text, extra)) return t;
  }
}

bool Lexer::substitute(const Token& t, const std::string& text, size_t extra) {
  std::string name(t.text);
  for (const Active& a : active_)
    if (a.name == name) {
      loopName = name;
      return false;
    }
  if (++expansions_ > 10000) {
    loopName = name;
    return false;
  }
  size_t len = t.text.size() + extra;
  std::string replacement = text;
  size_t grownSize = line_.size() - len + replacement.size();
  if (grownSize > line_.capacity()) {
    // The text moves to a larger buffer; the old one stays alive until
    // the next line, so tokens read before still show their text.
    std::string grown;
    grown.reserve(2 * grownSize);
    grown.append(line_, 0, t.start).append(replacement).append(line_, t.start + len, std::string::npos);
    retired_.push_back(std::move(line_));
    line_ = std::move(grown);
  } else {
    line_.replace(t.start, len, replacement);
  }
  long delta = static_cast<long>(replacement.size()) - static_cast<long>(len);
  for (Active& a : active_) a.end = static_cast<size_t>(static_cast<long>(a.end) + delta);
  active_.push_back({name, t.start + replacement.size()});
  pos_ = t.start;
  return true;
}

std::string Lexer::restOfLine(bool stopAtComment) {
  if (hasPushed_) {
    pos_ = pushed_.start;
    hasPushed_ = false;
  }
  skipBlanks();
  size_t s = pos_;
  size_t e = line_.size();
  if (stopAtComment) {
    char quote = 0;
    for (size_t i = s; i < line_.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(line_[i]);
      if (quote) {
        if (c == static_cast<unsigned char>(quote)) quote = 0;
        continue;
      }
      if (gCharClasses[c] == kLead) {
        ++i;
        continue;
      }
      if (c == '"' || c == '\'') quote = static_cast<char>(c);
      else if (c == ';') {
        e = i;
        break;
      }
    }
  }
  while (e > s && gCharClasses[static_cast<unsigned char>(line_[e - 1])] == kBlank) --e;
  pos_ = line_.size();
  return line_.substr(s, e - s);
}

bool continuesOnNextLine(std::string& line) {
  // The common lines without quotes, comments or double-byte characters
  // are decided by the caller's scan (nextLine) before they come here.
  char quote = 0;
  size_t lastSignificant = std::string::npos;
  size_t end = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (quote) {
      if (c == static_cast<unsigned char>(quote)) quote = 0;
      lastSignificant = i;
      continue;
    }
    if (gCharClasses[c] == kLead) {
      lastSignificant = ++i;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = static_cast<char>(c);
      lastSignificant = i;
      continue;
    }
    if (c == ';' || (c == '/' && i + 1 < line.size() && (line[i + 1] == '/' || line[i + 1] == '*'))) {
      end = i;
      break;
    }
    if (gCharClasses[c] != kBlank) lastSignificant = i;
  }
  if (quote || lastSignificant == std::string::npos) return false;
  // The next line joins the text, not the comment.
  if (line[lastSignificant] == ',') {
    line.erase(end);
    return true;
  }
  if (line[lastSignificant] == '\\') {
    line.erase(lastSignificant);
    return true;
  }
  return false;
}

}  // namespace kasm
