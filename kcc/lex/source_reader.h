#pragma once
// SourceReader: turns the bytes of one source file or macro expansion into
// tokens. Characters are read as Shift-JIS (a lead byte takes its trail byte
// with it; CR LF is one line feed), full-width and half-width forms are
// folded and trigraphs replaced outside literals and comments. A backslash
// right before a line end splices the two lines everywhere, inside literals
// and comments too (a 0x5C trail byte is part of its character, never a
// backslash); the spliced line ends still count as lines.
#include <cstdint>

#include "kcc/framework/buffered_text_stream.h"
#include "kcc/lex/token.h"

namespace kcc {

class SourceReader {
 public:
  explicit SourceReader(BufferedTextStream& input) : in_(input) {}

  // The next character after folding and trigraph replacement, or -1.
  int readChar();
  // The next character without folding or trigraphs (for literals and
  // comments), or -1.
  int readRawChar();
  // Pushes one character back; the next read returns it.
  void unreadChar(int c);

  // Fills token with the next token.
  void nextToken(Token& token);

  // While set, a double quote and '<' are single punctuators, so that the
  // preprocessor can read an #include name itself.
  void setHeaderName(bool on) { headerName_ = on; }

  // While set, lexical problems are not reported (lines of a skipped
  // conditional group need not be valid tokens).
  void setQuiet(bool on) { quiet_ = on; }

  // Line feeds read so far: line-end tokens, spliced line ends, and those
  // inside comments; the line of the read position is lines() + 1.
  int lines() const { return lines_; }

  // The line ends spliced away since the last call (preprocess-only mode
  // writes them out later to keep the output's line count).
  int takeSplicedLines() {
    int n = splicedLines_;
    splicedLines_ = 0;
    return n;
  }

  // When set, the reader keeps sourcePosition().line equal to line() as it
  // passes line feeds, and starts a new report line there. Both happen only
  // when the first token of the next line is read, so that messages about a
  // line reported after its line end was read still carry that line, and a
  // message about that first token already belongs to the new line.
  void trackPosition(bool on) { tracking_ = on; }
  // The line of the read position: lines() + 1, moved by setLine(). "#line"
  // can put it anywhere, so the sum wraps around in 32 bits instead of
  // overflowing.
  int line() const { return wrappedSum(lines_, lineBase_); }
  // Makes the line of the read position `line`.
  void setLine(int line) { lineBase_ = wrappedSum(line, -static_cast<int64_t>(lines_)); }

 private:
  static int wrappedSum(int64_t a, int64_t b) { return static_cast<int>(static_cast<uint32_t>(a + b)); }
  int readCharSlow(int byte);
  // After a backslash: when a line end (LF or CR LF) follows, consumes and
  // counts it and returns true (the lines are spliced).
  bool skipLineSplice();
  int takePushed();
  void countLine();
  void readWhitespace(Token& token, int first);
  void readNumber(Token& token, int first);
  void readIdentifier(Token& token, int first);
  // After a backslash: a universal character name's character (consumed), -1
  // for a bad one (reported), or kNone when none follows.
  int readUniversalName();
  void readLiteral(Token& token, char quote);
  void readBlockComment(Token& token);
  void readLineComment(Token& token);
  void readPunctuator(Token& token, int first);
  void appendChar(ByteString& text, int c);
  template <typename... Args>
  void lexicalReport(int number, int subCode, const Args&... values);

  BufferedTextStream& in_;
  int pushed_ = kNone;
  bool headerName_ = false;
  bool quiet_ = false;
  int lines_ = 0;
  int splicedLines_ = 0;
  bool pendingLine_ = false;
  bool tracking_ = false;
  int lineBase_ = 1;
  static constexpr int kNone = -2;
};

}  // namespace kcc
