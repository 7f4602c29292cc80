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
      capacity_(kPiece),
      buffer_(new char[kPiece]),
      cursor_(buffer_.get()),
      end_(buffer_.get() + kPiece),
      tabWidth_(tabWidth < 1 ? 1 : tabWidth),
      instrColumn_(options().instrColumn),
      operandColumn_(options().operandColumn),
      commentColumn_(options().commentColumn) {}

int AsmOutput::nextTabStop(int column) const {
  // (A power of two, the usual width, needs no division.)
  if ((tabWidth_ & (tabWidth_ - 1)) == 0) return (column | (tabWidth_ - 1)) + 1;
  return (column / tabWidth_ + 1) * tabWidth_;
}

void AsmOutput::padTo(int column) {
  int stop = nextTabStop(column_);
  int tabs = 1;
  while (stop < column) {
    stop = nextTabStop(stop);
    ++tabs;
  }
  static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  for (int left = tabs; left > 0; left -= 16) append(std::string_view(kTabs, left < 16 ? left : 16));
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

void AsmOutput::makeRoom(size_t n) {
  finish();
  if (n > capacity_) {
    capacity_ = n;
    buffer_.reset(new char[capacity_]);
    cursor_ = buffer_.get();
    end_ = buffer_.get() + capacity_;
  }
}

void AsmOutput::finish() {
  size_t n = static_cast<size_t>(cursor_ - buffer_.get());
  if (n) out_.write(buffer_.get(), static_cast<int64_t>(n));
  cursor_ = buffer_.get();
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
