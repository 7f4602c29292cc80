#pragma once
// The tokenizer: splits one logical source line into tokens.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kasm {

enum class TokKind : uint8_t { End, Name, Number, Special, String };

struct Token {
  TokKind kind = TokKind::End;
  std::string_view text;  // into the line buffer (valid until the line changes)
  size_t start = 0;       // position in the line buffer
  bool is(char c) const { return kind == TokKind::Special && text.size() == 1 && text[0] == c; }
  bool is(std::string_view s) const { return kind == TokKind::Special && text == s; }
};

enum CharClass : uint8_t { kBlank, kSpecial, kDot, kDigit, kAmp, kNameChar, kLead };
CharClass charClass(unsigned char c);
// Reads the source as UTF-8 (/utf8): no byte is a Shift-JIS lead byte, so a
// quote or a delimiter after bytes of 80h and above keeps its meaning.
void setUtf8Source();

// Whether c may stand in a name after its first character (letters and the
// other name characters, digits, "&", double-byte lead bytes).
bool isNameChar(unsigned char c);

// Moves p past the blanks of s that stand there.
void skipBlanks(std::string_view s, size_t& p);
// s without the blanks at both ends.
std::string_view trimBlanks(std::string_view s);

// Text substitution hook: given a name token and the text after it, returns
// the replacement text when the name is a text equate (or macro parameter or
// predefined symbol), else nullptr. extra receives how many bytes after the
// name the replacement also covers (the arguments of @SizeStr and @CatStr).
using TextLookup = const std::string* (*)(std::string_view name, std::string_view rest, size_t& extra);

class Lexer {
 public:
  void setLine(std::string_view line);
  std::string& line() { return line_; }
  // The next token; with expand, names that are text equates are replaced by
  // their text first.
  Token next(bool expand = true);
  Token peek(bool expand = true);
  // Makes t the next token again; reading goes on after it, so tokens read
  // after t are given back too.
  void pushBack(const Token& t) {
    pushed_ = t;
    hasPushed_ = true;
    pos_ = t.start + t.text.size();
  }
  // The rest of the line as raw text (blanks at both ends removed), up to a
  // ';' comment when stopAtComment.
  std::string restOfLine(bool stopAtComment = true);
  size_t position() const { return hasPushed_ ? pushed_.start : pos_; }
  void setPosition(size_t p) { pos_ = p; hasPushed_ = false; }
  bool atEnd();
  // True when only blanks or a comment are left (cheaper than peeking).
  bool atLineEnd() {
    if (hasPushed_) return pushed_.kind == TokKind::End;
    skipBlanks();
    return pos_ >= line_.size() || line_[pos_] == ';' ||
           (line_[pos_] == '/' && pos_ + 1 < line_.size() && line_[pos_ + 1] == '/');
  }
  void setTextLookup(TextLookup f) { lookup_ = f; }
  TextLookup textLookup() const { return lookup_; }
  // A number that no other line set into any lexer of the run shares.
  uint64_t lineSerial() const { return lineSerial_; }
  // Skips the rest of the line.
  void skipToEnd() { pos_ = line_.size(); hasPushed_ = false; }
  // Name of a text equate found to expand into itself, set when an expansion
  // loop was cut.
  std::string loopName;
  // Set when a name or number longer than 252 bytes was read (strings for
  // DB may be of any length).
  bool tokenTooLong = false;
  // Set when a string ran to the end of the line without its closing quote
  // (the string ends there): the string as read.
  std::string unterminatedString;
  // The lead byte that took the quote of the unterminated string as its
  // trail byte, or -1.
  int swallowingLead = -1;

 private:
  Token scan();
  void skipBlanks();
  static constexpr size_t kMinLineCapacity = 256;
  std::string line_;
  std::vector<std::string> retired_;  // earlier texts of the line (see next())
  uint64_t lineSerial_ = 0;
  size_t pos_ = 0;
  Token pushed_;
  bool hasPushed_ = false;
  TextLookup lookup_ = nullptr;
  struct Active {
    std::string name;
    size_t end;
  };
  std::vector<Active> active_;
  unsigned expansions_ = 0;
};

// True when the line (outside strings and comments) ends with "," or with a
// "\" followed only by blanks: the next line continues it. For "\" the
// backslash is removed from line.
bool continuesOnNextLine(std::string& line);

}  // namespace kasm
