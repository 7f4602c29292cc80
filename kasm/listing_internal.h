#pragma once
// Pieces shared by the listing's statement lines and its summary.
#include <cstdint>
#include <string>
#include <string_view>

#include "kasm/assembler.h"

namespace kasm {

// Operand text in normal form, and of a jump target.
std::string operandText(const Value& v);
std::string jumpTargetText(const Value& v);
// The operands of a directive, token by token with numbers in hexadecimal.
std::string directiveText(std::string_view raw);
// The attributes of a segment in normal form ("PARA PUBLIC 'CODE'").
std::string segmentAttributes(const SegmentInfo& si);
// The alignment and combine words of a segment.
const char* alignWord(const SegmentInfo& si);
const char* combineWord(const SegmentInfo& si);
// A type code's word (BYTE, SWORD, NEAR, ...) or the structure's name.
std::string typeWord(uint32_t type, const Symbol* structType);
// Bytes in single quotes, inner quotes doubled.
std::string quoted(std::string_view bytes);

// The listing text of the pass and the source line count.
struct ListingPass {
  std::string body;
  int sourceLines = 0;
  // Labels and externals in order of definition, with the directive that
  // defined each.
  std::vector<std::pair<Symbol*, std::string>> defined;
};
ListingPass& listingPass();

// Pads text (whose current column is col) with tabs to the column, or with
// one blank when it is already there or beyond.
void padTo(std::string& text, size_t& col, size_t column);

}  // namespace kasm
