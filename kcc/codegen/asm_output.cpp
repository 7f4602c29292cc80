#include "kcc/codegen/asm_output.h"

#include "kcc/framework/column_writer.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {
// The text is handed to the stream in pieces of about this size.
constexpr size_t kPiece = 64 * 1024;

// The decimal digits of a positive number, written backwards from `end`;
// returns the first digit.
char* decimalDigits(char* end, uint64_t value) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  return end;
}
}  // namespace

AsmOutput::AsmOutput(Stream& out, int tabWidth)
    : out_(out),
      tabWidth_(tabWidth < 1 ? 1 : tabWidth),
      instrColumn_(options().instrColumn),
      operandColumn_(options().operandColumn),
      commentColumn_(options().commentColumn) {
  buffer_.reserve(kPiece + 4096);
}

void AsmOutput::write(std::string_view text) {
  buffer_.append(text);
  column_ = advanceColumn(column_, tabWidth_, text.data(), text.size());
  flushWhenFull();
}

void AsmOutput::padTo(int column) {
  int stop = (column_ / tabWidth_ + 1) * tabWidth_;  // after the first TAB
  int tabs = 1;
  if (stop < column) {
    int more = (column - stop + tabWidth_ - 1) / tabWidth_;
    tabs += more;
    stop += more * tabWidth_;
  }
  buffer_.append(static_cast<size_t>(tabs), '\t');
  column_ = stop;
}

void AsmOutput::labelAndMnemonic(std::string_view label, std::string_view mnemonic) {
  if (!label.empty()) write(label);
  if (mnemonic.empty()) return;
  padTo(instrColumn_);
  plain(mnemonic);
}

void AsmOutput::line(std::string_view label, std::string_view mnemonic, std::string_view operands) {
  labelAndMnemonic(label, mnemonic);
  if (operands.empty() || operands.front() != '\n') padTo(operandColumn_);
  write(operands);
}

void AsmOutput::lineEnd() {
  buffer_.push_back('\n');
  column_ = 0;
  flushWhenFull();
}

void AsmOutput::endRecord(const Icode* record) {
  if (record && record->line > 0 && record->line != lastLine_ && !record->isLabel()) {
    padTo(commentColumn_);
    char digits[24];
    char* end = digits + sizeof digits;
    plain("; line ");
    plain(std::string_view(decimalDigits(end, static_cast<uint64_t>(record->line)), end));
    lastLine_ = record->line;
  }
  lineEnd();
}

void AsmOutput::flushWhenFull() {
  if (buffer_.size() >= kPiece) finish();
}

void AsmOutput::finish() {
  if (!buffer_.empty()) out_.write(buffer_);
  buffer_.clear();
}

std::string hexNumber(uint64_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  char text[24];
  char* end = text + sizeof text;
  char* p = end;
  *--p = 'h';
  do {
    *--p = kDigits[value & 15];
    value >>= 4;
  } while (value);
  if (*p >= 'A' && *p <= 'F') *--p = '0';
  return std::string(p, end);
}

}  // namespace kcc
