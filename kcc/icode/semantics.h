#pragma once
// Type rules of expressions that need no generator state: the types of
// literals, the usual arithmetic conversions, the type of a conditional, and
// the normalisation of constant values to their types.
#include <cstdint>
#include <string>

#include "kcc/icode/operands.h"
#include "kcc/parse/types.h"

namespace kcc {

// The type without const and volatile (a value's type; other qualifiers stay).
const Type* unqualified(const Type* type);

// The type of a compiler temporary holding a value of the type: without
// const and volatile, and lying near in the frame whatever the object it
// copies (which the far-data models have to say).
const Type* temporaryType(const Type* type);

// The value wrapped to the size and signedness of an integer or pointer type.
int64_t normalizeValue(int64_t value, const Type* type);

// A floating value converted to an integer type as C does: truncated toward
// zero (the bits the type keeps are wrapped by the caller); 0 where C gives
// no value (infinities, NaN, beyond 64 bits).
int64_t truncatedValue(double value, const Type* type);

// An integer constant of type `from` as a value of the floating type `to`,
// correctly rounded (a float directly, not through a double).
double floatingValue(int64_t value, const Type* from, const Type* to);

// The type of an integer literal: the first of int, long, long long that
// holds a decimal value; of int, unsigned int, long, unsigned long, long
// long, unsigned long long for octal, hexadecimal and binary ones; narrowed
// by its u, l and ll suffixes. In the C89 dialect (`c89`) a decimal value
// that fits unsigned long takes it before long long. A value beyond long
// long is unsigned long long.
const Type* literalType(const std::string& text, uint64_t value, int suffix, bool c89);

// The common type of two arithmetic operands after the integer promotions.
// Floating arithmetic is done in double.
const Type* arithmeticResultType(const Type* a, const Type* b);

// The type of c ? a : b from the two values.
const Type* conditionalType(const Operand* a, const Operand* b);

// The constant 0 of an integer type (also cast to a pointer type).
bool isNullPointerConstant(const Operand* o);

// The width that decides the byte flag: constants by the value they hold.
int32_t narrowSize(const Operand* o);
// One byte wide, or the result of an operation on such values (byte flag).
bool isByteWide(const Operand* o);

// The type a value's conversions are judged from: a plain integer constant
// by its value, a byte-flagged result as a small constant.
const Type* conversionSourceType(const Operand* o);

}  // namespace kcc
