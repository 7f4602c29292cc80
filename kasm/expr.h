#pragma once
// The expression evaluator.
#include <string>
#include <string_view>

#include "kasm/value.h"

namespace kasm {

struct Symbol;

// Evaluates an expression from the current token stream (A->lex) into an
// operand value. minPrec 0 evaluates a whole expression.
Value evaluate(int minPrec = 0);

// The value of a number token as an operand (errors 32049 and 32050).
Value numberValue(std::string_view text);

// Parses a number token in the current radix. Returns false (after error
// 32049) when it is not a valid number. real is set for a decimal real
// ("1.5", "1.0E-5"), whose value is then not set.
bool parseNumber(std::string_view text, int radix, int64_t& value, bool& overflow, bool& real);

// Splits a number token into its digits and base (the radix suffix, or the
// current radix); false when there are no digits.
bool splitNumber(std::string_view text, int radix, std::string_view& digits, int& base);
// The value of a digit character (99 for a non-digit).
int digitValue(char c);

// The value of a string token used as a number (at most 4 characters).
int64_t characterConstant(std::string_view quoted, bool& tooLong);
// The bytes of a quoted string token (quotes removed, doubled quotes single).
std::string stringContents(std::string_view quoted);

// The segment a label-like symbol lives in (nullptr for externals and
// undefined names), and its offset.
Symbol* segmentOf(const Symbol* s);

// Offset of a label value (label offset plus constant part).
int64_t labelOffset(const Value& v);

// Size in bytes of a type code (NEAR/FAR by the current word size).
uint32_t typeSize(uint32_t type);

// Makes a generated label ("?" counter suffix) at the current location.
Symbol* makeGeneratedLabel(char suffix, uint32_t type);

// True when the value refers to a symbol whose address is resolved by the
// linker or the pass (label, external, generated label, forward reference).
bool isRelocatable(const Value& v);

// Text of the name of the frame (segment or group) a label is reached through
// by default for OFFSET.
Symbol* defaultOffsetFrame(Symbol* label);

// Reports 2002 for undefined names from the second pass on.
void reportUndefined(const Symbol* s);

}  // namespace kasm
