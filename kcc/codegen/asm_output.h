#pragma once
// The column-oriented output of the assembly writer: the three line
// primitives (label and mnemonic, line, end of record) over a text buffer
// that tracks its column, and the line-number comment of records. The text
// goes to the stream in large pieces: whenever the buffer is full, and at
// finish().
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "kcc/framework/column_writer.h"
#include "kcc/framework/stream.h"
#include "kcc/icode/icode.h"

namespace kcc {

class AsmOutput {
 public:
  AsmOutput(Stream& out, int tabWidth);

  // The label (if any), then, with a mnemonic, padding to the instruction
  // column and the mnemonic.
  void labelAndMnemonic(std::string_view label, std::string_view mnemonic);
  // labelAndMnemonic, then padding to the operand column unless the operand
  // text starts with a line feed, then the operand text (which ends the line
  // itself when it ends with one).
  void line(std::string_view label, std::string_view mnemonic, std::string_view operands);
  // The line comment of a record ("; line N" at the comment column, once
  // per new line number; never for labels), then the line end.
  void endRecord(const Icode* record);
  // Text as it is.
  void write(std::string_view text) {
    append(text);
    column_ = advanceColumn(column_, tabWidth_, text.data(), text.size());
  }
  // The end of a line.
  void lineEnd() {
    append("\n");
    column_ = 0;
  }
  // At least one TAB, and more up to the column.
  void padTo(int column);
  int column() const { return column_; }
  // Hands the text collected so far to the stream.
  void finish();

 private:
  // Text known to hold no TAB, CR or LF.
  void plain(std::string_view text) {
    append(text);
    column_ += static_cast<int>(text.size());
  }
  void append(std::string_view text) {
    if (text.size() > static_cast<size_t>(end_ - cursor_)) makeRoom(text.size());
    std::memcpy(cursor_, text.data(), text.size());
    cursor_ += text.size();
  }
  // The column after a TAB written at `column`.
  int nextTabStop(int column) const;
  // Hands the buffer to the stream and, for text larger than the buffer,
  // makes the buffer large enough.
  void makeRoom(size_t n);

  Stream& out_;
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  char* cursor_;
  char* end_;
  int column_ = 0;
  int tabWidth_;
  int instrColumn_;
  int operandColumn_;
  int commentColumn_;
  int lastLine_ = 0;
};

// The text snprintf makes of the format and the values, of any length.
template <typename... Values>
std::string printfText(const char* format, Values... values) {
  int length = std::snprintf(nullptr, 0, format, values...);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, values...);
  return text;
}

// Hexadecimal number text of the assembly: "%Xh" with a leading "0" when
// the first digit is a letter.
std::string hexNumber(uint64_t value);

}  // namespace kcc
