/*
 * Cuts a source line into tokens with the help of a table that gives each byte a class, and
 * splices replacement texts into the line while reading. scan() reads one raw token; next() looks
 * names up, edits the buffer and scans again from the same place, and one token can be pushed back
 * for peeking. Tokens are views into the buffer, so setLine() ends the life of those from the line
 * before. The class table is shared by all lexers, so a change of source encoding reaches every
 * one of them.
 */
#include "kasm/lexer.h"

namespace kasm {

namespace {

struct ClassTable {
  CharClass c[256];
  ClassTable() {
    for (int i = 0; i < 256; ++i) c[i] = kBlank;
    for (int i : {0x02, 0x0A, 0x1B, 0xFF}) c[i] = kSpecial;
    for (char ch : std::string_view("!\"#'()*+,-/:;<=>[\\]^{|}~")) c[static_cast<unsigned char>(ch)] = kSpecial;
    c[static_cast<unsigned char>('.')] = kDot;
    for (int i = '0'; i <= '9'; ++i) c[i] = kDigit;
    c[static_cast<unsigned char>('&')] = kAmp;
    for (char ch : std::string_view("\x03$%?@_")) c[static_cast<unsigned char>(ch)] = kNameChar;
    for (int i = 'A'; i <= 'Z'; ++i) c[i] = kNameChar;
    for (int i = 'a'; i <= 'z'; ++i) c[i] = kNameChar;
    // These are the single-byte katakana of Shift-JIS, which stand alone; the lead bytes below
    // take the next byte with them.
    for (int i = 0xA1; i <= 0xDF; ++i) c[i] = kNameChar;
    for (int i = 0x81; i <= 0x9F; ++i) c[i] = kLead;
    for (int i = 0xE0; i <= 0xFC; ++i) c[i] = kLead;
    // Blanks: the control bytes other than the special ones, space, '`',
    // 7Fh, 80h, A0h, FDh, FEh (already blank by default).
  }
};
ClassTable kClasses;

}  // namespace

// In the default table the UTF-8 bytes E3 81 82 before a quote pair up as E3 81 and 82 with the
// quote, which hides the quote. The change lasts for the rest of the run, and FFh stays special.
void setUtf8Source() {
  // Every byte of 80h and above is part of a name or of the text around
  // it; none takes the next byte with it.
  for (int i = 0x80; i <= 0xFE; ++i) kClasses.c[i] = kNameChar;
}

CharClass charClass(unsigned char c) { return kClasses.c[c]; }

// A dot gives false, because scan() accepts one only as the first character of a name.
bool isNameChar(unsigned char c) {
  CharClass k = kClasses.c[c];
  return k == kNameChar || k == kDigit || k == kLead || k == kAmp;
}

// Works on single bytes, so unlike Lexer::skipBlanks it stops at the double-byte space 81h 40h.
void skipBlanks(std::string_view s, size_t& p) {
  while (p < s.size() && kClasses.c[static_cast<unsigned char>(s[p])] == kBlank) ++p;
}

// The result is a view into s and is empty when s is all blanks.
std::string_view trimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  skipBlanks(s, b);
  while (e > b && kClasses.c[static_cast<unsigned char>(s[e - 1])] == kBlank) --e;
  return s.substr(b, e - b);
}

void Lexer::setLine(std::string_view line) {
  // The text is kept in a buffer of its own (never inside the string
  // object), so that moving it keeps the tokens read from it valid; the
  // buffer is reused from line to line.
  if (line_.capacity() < kMinLineCapacity) line_.reserve(kMinLineCapacity);
  line_.assign(line);
  retired_.clear();
  // One counter serves all lexers and starts at 1, so serial 0 means that no line was set yet.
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

void Lexer::skipBlanks() {
  while (pos_ < line_.size()) {
    unsigned char c = static_cast<unsigned char>(line_[pos_]);
    if (kClasses.c[c] == kBlank) {
      ++pos_;
      continue;
    }
    // The double-byte space counts as a blank.
    if (c == 0x81 && pos_ + 1 < line_.size() && static_cast<unsigned char>(line_[pos_ + 1]) == 0x40) {
      pos_ += 2;
      continue;
    }
    break;
  }
}

// Peeks without expansion, so a name whose replacement is empty still counts as something left.
bool Lexer::atEnd() {
  Token t = peek(false);
  return t.kind == TokKind::End;
}

Token Lexer::scan() {
  skipBlanks();
  Token t;
  t.start = pos_;
  size_t n = line_.size();
  if (pos_ >= n) {
    t.kind = TokKind::End;
    t.text = std::string_view();
    return t;
  }
  unsigned char c = static_cast<unsigned char>(line_[pos_]);
  CharClass cl = kClasses.c[c];
  size_t s = pos_;
  if (cl == kDot || cl == kAmp || cl == kNameChar || cl == kLead) {
    while (pos_ < n) {
      unsigned char d = static_cast<unsigned char>(line_[pos_]);
      CharClass k = kClasses.c[d];
      // The dot counts only in first place: "a.b" gives "a" and ".b".
      if (pos_ == s && k == kDot) {
        ++pos_;
        continue;
      }
      if (k == kLead) {
        // The trail byte is taken whatever its own class is, so the 5Ch in 83h 5Ch does not end
        // the name as a backslash would.
        pos_ += (pos_ + 1 < n) ? 2 : 1;
        continue;
      }
      if (k == kDigit || k == kAmp || k == kNameChar) {
        ++pos_;
        continue;
      }
      break;
    }
    t.kind = TokKind::Name;
  } else if (cl == kDigit) {
    // An exponent sign is taken only after a dot, so "1E-5" stays three tokens: "1E", "-" and "5".
    bool sawDot = false;
    while (pos_ < n) {
      unsigned char d = static_cast<unsigned char>(line_[pos_]);
      CharClass k = kClasses.c[d];
      if (k == kDot) sawDot = true;
      if (k == kDot || k == kDigit || k == kAmp || k == kNameChar) {
        ++pos_;
        continue;
      }
      // A real number's exponent sign: "1.0E-5" is one token.
      if ((d == '+' || d == '-') && sawDot && (line_[pos_ - 1] == 'e' || line_[pos_ - 1] == 'E') && pos_ + 1 < n &&
          kClasses.c[static_cast<unsigned char>(line_[pos_ + 1])] == kDigit) {
        ++pos_;
        continue;
      }
      break;
    }
    t.kind = TokKind::Number;
  } else if (c == '"' || c == '\'') {
    ++pos_;
    bool closed = false;
    while (pos_ < n) {
      unsigned char d = static_cast<unsigned char>(line_[pos_]);
      if (d == c) {
        // A doubled quote stands for one inside the string; both remain in the token text, as do
        // the outer quotes.
        if (pos_ + 1 < n && static_cast<unsigned char>(line_[pos_ + 1]) == c) {
          pos_ += 2;
          continue;
        }
        ++pos_;
        closed = true;
        break;
      }
      if (kClasses.c[d] == kLead && pos_ + 1 < n) {
        if (static_cast<unsigned char>(line_[pos_ + 1]) == c) swallowingLead = d;
        pos_ += 2;
        continue;
      }
      ++pos_;
    }
    t.kind = TokKind::String;
    if (!closed && unterminatedString.empty()) unterminatedString = line_.substr(s, pos_ - s);
    if (closed) swallowingLead = -1;
  } else if (c == ';') {
    // start stays on the semicolon, so restOfLine(false) can still fetch the comment after a peek.
    pos_ = n;
    t.kind = TokKind::End;
    t.start = s;
    t.text = std::string_view();
    return t;
  } else {
    ++pos_;
    if (pos_ < n) {
      char d = line_[pos_];
      bool two = (c == '=' && d == '=') || (c == '!' && d == '=') || (c == '<' && d == '=') ||
                 (c == '>' && d == '=') || (c == '&' && d == '&') || (c == '|' && d == '|') ||
                 (c == ':' && d == ':');
      if (two) ++pos_;
      if (c == '/' && d == '/') {
        pos_ = n;
        t.kind = TokKind::End;
        t.text = std::string_view();
        return t;
      }
    }
    t.kind = TokKind::Special;
  }
  t.text = std::string_view(line_).substr(s, pos_ - s);
  if (t.text.size() > 252 && t.kind != TokKind::String) tokenTooLong = true;
  return t;
}

Token Lexer::next(bool expand) {
  if (hasPushed_) {
    hasPushed_ = false;
    // A name peeked without expansion is read again from its start, so that it can be expanded
    // now.
    if (!(expand && pushed_.kind == TokKind::Name && lookup_)) return pushed_;
    pos_ = pushed_.start;
  }
  for (;;) {
    while (!active_.empty() && pos_ >= active_.back().end) active_.pop_back();
    Token t = scan();
    if (!expand || t.kind != TokKind::Name || !lookup_) return t;
    size_t extra = 0;
    const std::string* text = lookup_(t.text, std::string_view(line_).substr(pos_), extra);
    if (!text) return t;
    // The name is copied because the edit below overwrites the bytes t.text points to.
    std::string name(t.text);
    // Only a name met inside its own replacement is cut. With A as "B" and B as "A+1", reading A
    // gives B, then "A+1", and this second A is returned as it is with loopName set.
    for (const Active& a : active_)
      if (a.name == name) {
        loopName = name;
        return t;
      }
    if (++expansions_ > 10000) {
      loopName = name;
      return t;
    }
    size_t len = t.text.size() + extra;
    std::string replacement = *text;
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
      // Tokens read earlier end at or before t.start, so an edit in place does not move their
      // text.
      line_.replace(t.start, len, replacement);
    }
    // The active replacements enclose this name, so their ends move with it; the difference is
    // signed because the new text may be shorter.
    long delta = static_cast<long>(replacement.size()) - static_cast<long>(len);
    for (Active& a : active_) a.end = static_cast<size_t>(static_cast<long>(a.end) + delta);
    active_.push_back({name, t.start + replacement.size()});
    // Reading resumes at the start of the new text, so names in it are expanded in turn. An empty
    // text is dropped from active_ at once.
    pos_ = t.start;
  }
}

// With expand the line buffer itself may change, even though the token is given back.
Token Lexer::peek(bool expand) {
  if (hasPushed_ && !expand) return pushed_;
  Token t = next(expand);
  pushBack(t);
  return t;
}

std::string Lexer::restOfLine(bool stopAtComment) {
  // A token that was pushed back belongs to the rest, so the raw text starts at that token.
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
        // A doubled quote closes and reopens the string here, which leaves the state right without
        // a special case.
        if (c == static_cast<unsigned char>(quote)) quote = 0;
        continue;
      }
      if (kClasses.c[c] == kLead) {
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
  while (e > s && kClasses.c[static_cast<unsigned char>(line_[e - 1])] == kBlank) --e;
  pos_ = line_.size();
  return line_.substr(s, e - s);
}

bool continuesOnNextLine(std::string& line) {
  // The common lines without quotes, comments or double-byte characters
  // are decided by the caller's scan (nextLine) before they come here.
  char quote = 0;
  size_t lastSignificant = std::string::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (quote) {
      if (c == static_cast<unsigned char>(quote)) quote = 0;
      lastSignificant = i;
      continue;
    }
    if (kClasses.c[c] == kLead) {
      lastSignificant = ++i;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = static_cast<char>(c);
      lastSignificant = i;
      continue;
    }
    // A comment does not hide the mark before it: "DB 1, ; first" still continues.
    if (c == ';' || (c == '/' && i + 1 < line.size() && (line[i + 1] == '/' || line[i + 1] == '*'))) break;
    if (kClasses.c[c] != kBlank) lastSignificant = i;
  }
  // An open string or a line with nothing significant on it does not continue.
  if (quote || lastSignificant == std::string::npos) return false;
  if (line[lastSignificant] == ',') return true;
  if (line[lastSignificant] == '\\') {
    // This cuts the backslash and what follows it, a comment included; after a comma the line is
    // left unchanged.
    line.erase(lastSignificant);
    return true;
  }
  return false;
}

}  // namespace kasm
