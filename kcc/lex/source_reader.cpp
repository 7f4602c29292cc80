/*
 * Splits source bytes into tokens: nextToken looks at the first character and passes control to
 * the reader for that kind of token. Code outside literals and comments is read through readChar,
 * which resolves trigraphs and folds double-byte characters; literal and comment bodies go through
 * readRawChar, which keeps their spelling. Both remove line splices. Readers that find their end
 * by reading one character too far give it back through the single slot pushed_. The fast paths
 * look straight into the input buffer, whose bytes come after that slot, so they may run only
 * while it is empty.
 */
#include "kcc/lex/source_reader.h"

#include <cstdio>
#include <string_view>

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "kcc/framework/source_charset.h"
#include "kcc/lex/char_classes.h"
#include "kcc/lex/character_folding.h"
#include "kcc/lex/literals.h"
#include "kcc/lex/universal_names.h"
#include "kcc/lex/word_tables.h"

namespace kcc {

namespace {
// Sub-codes of the tokenizer's reports.
enum : int {
  kSubTrigraph = 200,
  kSubEllipsis,
  kSubStringLineEnd,
  kSubCharLineEnd,
  kSubStringEof,
  kSubCharEof,
  kSubCommentEof,
  kSubNestedComment,
  kSubUniversalName,
  kSubLineComment,
  kSubSwallowedQuote,
};

// The third character of a trigraph "??x" and what it stands for.
int trigraphResult(int third) {
  switch (third) {
    case '!': return '|';
    case '\'': return '^';
    case '(': return '[';
    case ')': return ']';
    case '-': return '~';
    case '/': return '\\';
    case '<': return '{';
    case '=': return '#';
    case '>': return '}';
    default: return -1;
  }
}

}  // namespace

// In quiet mode the message is dropped but reading goes on exactly as otherwise, so the same bytes
// are consumed either way.
template <typename... Args>
void SourceReader::lexicalReport(int number, int subCode, const Args&... values) {
  if (!quiet_) report(number, subCode, values...);
}

// Counts a line feed that yields no token of its own, one in a splice or a block comment, and
// moves the reported position at once. The line feed of a kLineEnd token is counted in nextToken
// instead, where the position moves later.
void SourceReader::countLine() {
  ++lines_;
  if (tracking_) sourcePosition().line = line();
}

int SourceReader::takePushed() {
  int c = pushed_;
  pushed_ = kNone;
  return c;
}

// Expects the backslash to be consumed already. Takes LF or CR LF and returns true; on false
// nothing has been consumed, so a lone carriage return after a backslash stays in the input.
bool SourceReader::skipLineSplice() {
  int next = in_.peekByte();
  if (next == '\r' && in_.peekByte(1) == '\n') {
    in_.readByte();
    next = '\n';
  }
  if (next != '\n') return false;
  in_.readByte();
  countLine();
  ++splicedLines_;
  return true;
}

// Returns one logical character, or -1 at the end. ASCII bytes other than '?', carriage return and
// backslash need no look at what follows and leave here; the rest go to readCharSlow.
int SourceReader::readChar() {
  if (pushed_ != kNone) return takePushed();
  int b = in_.readByte();
  if (b >= 0 && b < 0x80 && b != '?' && b != '\r' && b != '\\') return b;
  return readCharSlow(b);
}

int SourceReader::readCharSlow(int b) {
  while (true) {
    if (b < 0) return -1;
    if (b == '\r') {
      if (in_.peekByte() == '\n') {
        in_.readByte();
        return '\n';
      }
      return '\r';
    }
    int c = b;
    if (b == '?') {
      if (in_.peekByte() != '?') return '?';
      in_.readByte();
      int third = in_.readByte();
      c = trigraphResult(third);
      if (c < 0) {
        lexicalReport(2370, kSubTrigraph, third < 0 ? 0 : third);
        if (third == '\n') in_.ungetByte();
        return ' ';
      }
    }
    // A backslash (also one written as a trigraph) right before a line end
    // splices the two lines: both are left out.
    if (c == '\\' && skipLineSplice()) {
      b = in_.readByte();
      continue;
    }
    // A trigraph's result or an ASCII byte is complete; only a byte of 80h or more goes on to the
    // double-byte checks.
    if (c != b || b < 0x80) return c;
    break;
  }
  unsigned char byte = static_cast<unsigned char>(b);
  if (isSourceLead(byte)) {
    int t = in_.peekByte();
    // A lead byte that is the last byte of the input has no trail byte and is returned alone.
    if (t < 0) return b;
    in_.readByte();
    return foldDoubleByte(b * 256 + t);
  }
  if ((kCharClasses[byte] & kClassKana) && !utf8Source()) {
    bool usedNext = false;
    // The following byte is only peeked at, and consumed just when widenKana says it became part
    // of the wide character.
    int next = in_.peekByte();
    int wide = widenKana(b, next, usedNext);
    if (usedNext) in_.readByte();
    return wide;
  }
  return b;
}

// Pairing lead and trail here keeps a trail byte from passing for syntax: in Shift-JIS, 83h 5Ch
// comes back as 835Ch, so its second byte is neither an escape nor a splice. Trigraphs stay as
// three characters, and nothing is folded.
int SourceReader::readRawChar() {
  if (pushed_ != kNone) return takePushed();
  int b = in_.readByte();
  while (b == '\\' && skipLineSplice()) b = in_.readByte();
  if (b < 0) return -1;
  if (b == '\r' && in_.peekByte() == '\n') {
    in_.readByte();
    return '\n';
  }
  if (isSourceLead(static_cast<unsigned char>(b))) {
    int t = in_.peekByte();
    if (t < 0) return b;
    in_.readByte();
    return b * 256 + t;
  }
  return b;
}

// There is one slot: a second call before the next read would overwrite the first character.
// Giving back -1 is allowed and makes the next read report the end again.
void SourceReader::unreadChar(int c) { pushed_ = c; }

// Writes a double-byte character lead byte first, so 8341h becomes 83h 41h. The value must not be
// negative, since -1 would be stored as the byte FFh.
void SourceReader::appendChar(ByteString& text, int c) {
  if (c >= 256) {
    text.push_back(static_cast<char>(c >> 8));
    text.push_back(static_cast<char>(c & 0xFF));
  } else {
    text.push_back(static_cast<char>(c));
  }
}

void SourceReader::nextToken(Token& token) {
  token.text.clear();
  token.id = kIdNone;
  // The position moves to the new line only when another token starts there. Messages about a line
  // end therefore still name the line it closes, and at the end of the input the position stays on
  // the last line.
  if (pendingLine_ && (pushed_ != kNone || in_.peekByte() >= 0)) {
    pendingLine_ = false;
    if (tracking_) {
      sourcePosition().line = line();
      newReportLine();
    }
  }
  int c = readChar();
  if (c < 0) {
    token.kind = kEndOfFile;
    return;
  }
  if (c == '\n') {
    token.kind = kLineEnd;
    token.text.push_back('\n');
    ++lines_;
    pendingLine_ = true;
    return;
  }
  if (isSpaceChar(c)) return readWhitespace(token, c);
  if (isDigitChar(c)) return readNumber(token, c);
  if (c == '"') {
    // While a header name is expected, the quote comes out alone, so the name after it is not read
    // as a string with escapes.
    if (headerName_) {
      token.kind = kPunctuator;
      token.text.push_back('"');
      return;
    }
    return readLiteral(token, '"');
  }
  if (c == '\'') return readLiteral(token, '\'');
  if (c == '\\') {
    int named = readUniversalName();
    // A result of -1 means a name was consumed but gave no usable character; it still begins an
    // identifier, just without adding text.
    if (named != kNone) {
      token.kind = kIdentifier;
      if (named >= 0) appendChar(token.text, named);
      return readIdentifier(token, kNone);
    }
  }
  if (c == 'L') {
    int next = readChar();
    if (next == '"' || next == '\'') {
      readLiteral(token, static_cast<char>(next));
      if (next == '"') {
        token.kind = kWideString;
      } else {
        token.kind = kWideCharacter;
        // A wide character keeps its L in the text, while a wide string is marked by its kind
        // alone and sourceText puts the L back.
        token.text.insert(0, "L");
      }
      return;
    }
    unreadChar(next);
    return readIdentifier(token, c);
  }
  if (isIdentifierStart(c)) return readIdentifier(token, c);
  readPunctuator(token, c);
}

// Carriage returns are left out of the text, so a token made of nothing else has empty text.
void SourceReader::readWhitespace(Token& token, int first) {
  token.kind = kWhitespace;
  if (first != '\r') appendChar(token.text, first);
  while (true) {
    // Fast path: a run of blanks and tabs in the buffer.
    if (pushed_ == kNone) {
      const unsigned char* p = in_.window();
      size_t n = in_.windowSize(), i = 0;
      while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
      if (i) {
        token.text.append(reinterpret_cast<const char*>(p), i);
        in_.skipPlain(i);
      }
    }
    int c = readChar();
    if (!isSpaceChar(c)) {
      unreadChar(c);
      return;
    }
    if (c != '\r') appendChar(token.text, c);
  }
}

// Takes any run of identifier characters and dots, plus a sign right after an exponent letter,
// without checking that it is a valid number. In "1.5e+3" the '+' follows 'e' and is kept; by the
// same rule "0x1e+2" is one token.
void SourceReader::readNumber(Token& token, int first) {
  token.kind = kNumber;
  appendChar(token.text, first);
  int previous = first;
  while (true) {
    if (pushed_ == kNone) {
      const unsigned char* p = in_.window();
      size_t n = in_.windowSize(), i = 0;
      while (i < n && (isPlainIdentifierByte(p[i]) || p[i] == '.') && p[i] != 'e' && p[i] != 'E' && p[i] != 'p' &&
             p[i] != 'P')
        ++i;
      if (i) {
        token.text.append(reinterpret_cast<const char*>(p), i);
        in_.skipPlain(i);
        previous = p[i - 1];
      }
    }
    int c = readChar();
    // An exponent's sign: after e or E, and after the binary exponent's p or P.
    bool exponentSign =
        (c == '+' || c == '-') && (previous == 'e' || previous == 'E' || previous == 'p' || previous == 'P');
    if (isIdentifierChar(c) || c == '.' || exponentSign) {
      appendChar(token.text, c);
      previous = c;
      continue;
    }
    unreadChar(c);
    return;
  }
}

// Called with the backslash consumed and pushed_ empty, as it peeks at the input directly. Nine
// bytes cover the longest form, 'U' and eight digits. Returns kNone with nothing consumed when no
// name follows, and -1 when the name was consumed but dropped.
int SourceReader::readUniversalName() {
  char text[9];
  int n = 0;
  for (; n < 9; ++n) {
    int b = in_.peekByte(n);
    if (b < 0) break;
    text[n] = static_cast<char>(b);
  }
  std::string_view after(text, static_cast<size_t>(n));
  int digits = universalNameDigits(after);
  if (digits == 0) return kNone;
  for (int i = 0; i <= digits; ++i) in_.readByte();
  std::string spelling = "\\" + std::string(after.substr(0, static_cast<size_t>(digits) + 1));
  int c = quiet_ ? 0 : universalCharacter(spelling, universalNameValue(after, digits), kSubUniversalName);
  if (c < 0) return -1;
  // In an identifier a name stands for a double-byte character (half-width
  // katakana become full-width, as they do when written).
  if (c < 256 && (kCharClasses[c] & kClassKana)) {
    bool usedNext = false;
    c = widenKana(c, -1, usedNext);
  }
  if (!isDoubleByte(c)) {
    lexicalReport(3180, kSubUniversalName, spelling);
    return -1;
  }
  return c;
}

// A first of kNone means the caller has already stored the opening character, or there was none to
// store.
void SourceReader::readIdentifier(Token& token, int first) {
  token.kind = kIdentifier;
  if (first != kNone) appendChar(token.text, first);
  while (true) {
    if (pushed_ == kNone) {
      const unsigned char* p = in_.window();
      size_t n = in_.windowSize(), i = 0;
      while (i < n && isPlainIdentifierByte(p[i])) ++i;
      if (i) {
        token.text.append(reinterpret_cast<const char*>(p), i);
        in_.skipPlain(i);
        // Any other ASCII byte ends the identifier, unless it may start a
        // trigraph or a line splice.
        if (i < n && p[i] < 0x80 && p[i] != '?' && p[i] != '\\') return;
      }
    }
    int c = readChar();
    if (isIdentifierChar(c)) {
      appendChar(token.text, c);
      continue;
    }
    if (c == '\\') {
      int named = readUniversalName();
      if (named >= 0) appendChar(token.text, named);
      if (named != kNone) continue;
    }
    unreadChar(c);
    return;
  }
}

// The text keeps both quotes and leaves escapes undecoded. A literal cut short by a line end or
// the end of the input still gets its closing quote, so later code finds the same shape.
void SourceReader::readLiteral(Token& token, char quote) {
  bool isString = quote == '"';
  token.kind = isString ? kString : kCharacter;
  token.text.push_back(quote);
  // The last lead byte whose trail byte was the quote: a literal that then
  // runs to the line end most likely held UTF-8 or stray bytes, and the
  // note that says so comes before the error (after it the line is done).
  int swallowingLead = -1;
  auto reportSwallowedQuote = [&] {
    if (swallowingLead < 0) return;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02Xh", swallowingLead);
    lexicalReport(8060, kSubSwallowedQuote, std::string_view(hex), std::string_view(&quote, 1));
  };
  while (true) {
    if (pushed_ == kNone) {
      const unsigned char* p = in_.window();
      size_t n = in_.windowSize(), i = 0;
      while (i < n && p[i] >= 0x20 && p[i] < 0x80 && p[i] != static_cast<unsigned char>(quote) && p[i] != '\\') ++i;
      if (i) {
        token.text.append(reinterpret_cast<const char*>(p), i);
        in_.skipPlain(i);
      }
    }
    int c = readRawChar();
    if (c == quote) {
      token.text.push_back(quote);
      return;
    }
    if (c < 0) {
      reportSwallowedQuote();
      lexicalReport(isString ? 2050 : 2060, isString ? kSubStringEof : kSubCharEof);
      token.text.push_back(quote);
      return;
    }
    if (c == '\n') {
      reportSwallowedQuote();
      lexicalReport(isString ? 2030 : 2040, isString ? kSubStringLineEnd : kSubCharLineEnd);
      token.text.push_back(quote);
      // The line feed is given back to become the line end token that follows the literal.
      unreadChar(c);
      return;
    }
    // For example, if E3h is a lead byte, E3h 22h arrives as E322h: the low byte is the double
    // quote, and E3h is remembered for the note.
    if (c >= 256 && (c & 0xFF) == static_cast<unsigned char>(quote)) swallowingLead = c >> 8;
    appendChar(token.text, c);
    if (c == '\\') {
      // The escaped character goes with the backslash, so an escaped quote
      // does not end the literal.
      int e = readRawChar();
      if (e < 0 || e == '\n') {
        unreadChar(e);
        continue;
      }
      appendChar(token.text, e);
    }
  }
}

void SourceReader::readBlockComment(Token& token) {
  token.kind = kComment;
  token.text.append("/*");
  int depth = 1;
  bool nested = options().nestedComments != 0;
  int previous = 0;
  while (true) {
    int c = readRawChar();
    if (c < 0) {
      lexicalReport(2070, kSubCommentEof);
      return;
    }
    appendChar(token.text, c);
    if (c == '\n') {
      countLine();
    } else if (previous == '*' && c == '/') {
      if (--depth == 0) return;
      c = 0;  // the '/' may not start another "/*"
    } else if (previous == '/' && c == '*') {
      if (nested) {
        ++depth;
      } else {
        lexicalReport(8020, kSubNestedComment);
      }
      c = 0;  // the '*' may not end the comment as "*/"
    }
    previous = c;
  }
}

// The line feed is left for the next token. A spliced line continues the comment, because
// readRawChar has already removed the splice.
void SourceReader::readLineComment(Token& token) {
  token.kind = kComment;
  token.text.append("//");
  while (true) {
    int c = readRawChar();
    if (c < 0) return;
    if (c == '\n') {
      unreadChar(c);
      return;
    }
    appendChar(token.text, c);
  }
}

void SourceReader::readPunctuator(Token& token, int first) {
  token.kind = kPunctuator;
  appendChar(token.text, first);
  auto followedBy = [&](int wanted) {
    int c = readChar();
    if (c == wanted) {
      appendChar(token.text, c);
      return true;
    }
    unreadChar(c);
    return false;
  };
  switch (first) {
    case '!': case '%': case '*': case '^': case '=':
      followedBy('=');
      break;
    case '#':
      followedBy('#');
      break;
    case '&':
      if (!followedBy('&')) followedBy('=');
      break;
    case '|':
      if (!followedBy('|')) followedBy('=');
      break;
    case '+':
      if (!followedBy('+')) followedBy('=');
      break;
    case '-':
      if (!followedBy('-') && !followedBy('=')) followedBy('>');
      break;
    case '<':
      if (headerName_) break;
      if (followedBy('<')) followedBy('=');
      else followedBy('=');
      break;
    case '>':
      if (followedBy('>')) followedBy('=');
      else followedBy('=');
      break;
    case '/': {
      int c = readChar();
      if (c == '*') {
        token.text.clear();
        return readBlockComment(token);
      }
      if (c == '/' && !options().ansiComments) {
        token.text.clear();
        if (!quiet_) reportLaterFeature(5470, kSubLineComment);
        return readLineComment(token);
      }
      if (c == '=') {
        appendChar(token.text, c);
      } else {
        unreadChar(c);
      }
      break;
    }
    case '.': {
      int c = readChar();
      if (isDigitChar(c)) {
        // The digit goes back and the number restarts from the dot, so ".5" is one number token.
        token.text.clear();
        unreadChar(c);
        readNumber(token, '.');
        return;
      }
      if (c != '.') {
        unreadChar(c);
        break;
      }
      int third = readChar();
      // Two dots are reported and then treated as a full ellipsis; the character after them is
      // kept for the next token.
      if (third != '.') {
        lexicalReport(2000, kSubEllipsis, charDisplayText(third));
        unreadChar(third);
      }
      token.text.assign("...");
      break;
    }
    default:
      break;
  }
  token.id = punctuatorTable().idOf(token.text.view());
}

}  // namespace kcc
