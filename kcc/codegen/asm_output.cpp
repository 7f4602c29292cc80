/*
 * Builds an assembly line from left to right through one column-tracking stream: label, mnemonic,
 * operands, then the line comment and line end from endRecord. Padding depends on what the line
 * already holds, so the calls must come in that order.
 */
#include "kcc/codegen/asm_output.h"

#include <cstdio>

#include "kcc/parse/context.h"

namespace kcc {

AsmOutput::AsmOutput(Stream& out, int tabWidth) : out_(out, tabWidth) {}

void AsmOutput::labelAndMnemonic(std::string_view label, std::string_view mnemonic) {
  if (!label.empty()) out_.write(label);
  if (mnemonic.empty()) return;
  out_.padToColumn(options().instrColumn, true);
  out_.write(mnemonic);
}

void AsmOutput::line(std::string_view label, std::string_view mnemonic, std::string_view operands) {
  labelAndMnemonic(label, mnemonic);
  if (operands.empty() || operands.front() != '\n') out_.padToColumn(options().operandColumn, true);
  out_.write(operands);
}

void AsmOutput::endRecord(const Icode* record) {
  if (record && record->line > 0 && record->line != lastLine_ && !record->isLabel()) {
    out_.padToColumn(options().commentColumn, true);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "; line %d", record->line);
    out_.write(buffer);
    lastLine_ = record->line;
  }
  out_.write("\n");
}

std::string hexNumber(uint64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llXh", static_cast<unsigned long long>(value));
  std::string text = buffer;
  // 255 becomes "0FFh", since "FFh" would read as a name; 16 stays "10h".
  if (text[0] >= 'A' && text[0] <= 'F') text.insert(text.begin(), '0');
  return text;
}

}  // namespace kcc
