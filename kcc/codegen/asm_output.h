#pragma once
// The column-oriented output of the assembly writer: the three line
// primitives (label and mnemonic, line, end of record) over a stream that
// tracks its column, and the line-number comment of records.
#include <cstdio>
#include <string>
#include <string_view>

#include "kcc/framework/column_writer.h"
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
  void write(std::string_view text) { out_.write(text); }
  void padTo(int column) { out_.padToColumn(column, true); }
  int column() const { return out_.column(); }

 private:
  ColumnWriter out_;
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
