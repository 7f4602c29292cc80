/*
 * Answers type questions for expression building and folding: what type a literal, an arithmetic
 * result or a conditional has, and which value a constant holds once converted. The functions keep
 * no state; their results follow from the arguments, except that temporaryType also consults the
 * far-data option. Converting a floating constant to an integer takes two calls, truncatedValue
 * first and then normalizeValue, since the former yields up to 64 bits whatever the size of the
 * type. The width queries at the end judge an integer constant by its value, and other operands by
 * their type and byte flag.
 */
#include "kcc/icode/semantics.h"

#include <cmath>

#include "kcc/lex/literals.h"
#include "kcc/parse/context.h"

namespace kcc {

const Type* unqualified(const Type* type) {
  return type->withQualifiers(type->qualifiers() & ~(qual::Const | qual::Volatile));
}

// Far is dropped in either case, but Near is added only under far data; otherwise a temporary is
// Near only if the given type already was.
const Type* temporaryType(const Type* type) {
  uint16_t q = type->qualifiers() & ~(qual::Const | qual::Volatile | qual::Far);
  if (options().farData) q |= qual::Near;
  return type->withQualifiers(q);
}

int64_t normalizeValue(int64_t value, const Type* type) {
  int32_t size = type->size();
  // Eight-byte values already fill int64_t, and a shift by 64 bits below would be undefined.
  if (!(type->isInteger() || type->isPointer()) || size <= 0 || size >= 8) return value;
  int bits = size * 8;
  uint64_t mask = (1ULL << bits) - 1;
  uint64_t v = static_cast<uint64_t>(value) & mask;
  // Sign extension: for a 2-byte signed type 0x8000 becomes -32768, while an unsigned one keeps
  // 32768.
  if (type->isSignedInteger() && ((v >> (bits - 1)) & 1)) return static_cast<int64_t>(v | ~mask);
  return static_cast<int64_t>(v);
}

int64_t truncatedValue(double value, const Type* type) {
  double truncated = std::trunc(value);
  if (!std::isfinite(truncated)) return 0;
  // Unsigned 64-bit values reach up to 2^64; the others fit int64_t.
  if (!type->isSignedInteger() && type->size() == 8 && truncated >= 9223372036854775808.0 &&
      truncated < 18446744073709551616.0)
    return static_cast<int64_t>(static_cast<uint64_t>(truncated));
  // The upper bound is strict because 2^63 itself does not fit int64_t, and casting a double out
  // of range is undefined.
  if (truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0) return static_cast<int64_t>(truncated);
  return 0;
}

double floatingValue(int64_t value, const Type* from, const Type* to) {
  // An unsigned 8-byte value of 2^63 or more arrives as a negative int64_t, so it must be
  // reinterpreted before conversion.
  bool isUnsigned = from->isInteger() && !from->isSignedInteger() && from->size() == 8;
  // A float is rounded once, from the integer itself.
  if (to->size() == 4) return isUnsigned ? static_cast<float>(static_cast<uint64_t>(value)) : static_cast<float>(value);
  return isUnsigned ? static_cast<double>(static_cast<uint64_t>(value)) : static_cast<double>(value);
}

const Type* literalType(const std::string& text, uint64_t value, int suffix, bool c89) {
  bool decimal = !text.empty() && text[0] != '0';
  bool isUnsigned = suffix == kSuffixUnsigned || suffix == kSuffixUnsignedLong || suffix == kSuffixUnsignedLongLong;
  int length = suffix == kSuffixLongLong || suffix == kSuffixUnsignedLongLong ? 2
               : suffix == kSuffixLong || suffix == kSuffixUnsignedLong  ? 1
                                                                          : 0;
  // A signed type is a candidate unless the suffix says unsigned; an
  // unsigned one when the suffix does, for octal and hexadecimal literals,
  // and for decimal ones as C89 has them (int, long, unsigned long).
  bool unsignedToo = isUnsigned || !decimal;
  // The tests run from narrow to wide and the first that fits wins, so their order matters.
  // Without a suffix, 40000 falls through to long, but 0x9C40, the same value, stops at unsigned
  // int. 3000000000 becomes unsigned long in C89 and long long otherwise.
  if (length == 0 && value <= (isUnsigned ? 0xFFFFu : 0x7FFFu)) return isUnsigned ? unsignedType() : intType();
  if (length == 0 && unsignedToo && value <= 0xFFFFu) return unsignedType();
  if (length <= 1 && !isUnsigned && value <= 0x7FFFFFFFu) return longType();
  if (length <= 1 && (unsignedToo || c89) && value <= 0xFFFFFFFFu) return unsignedLongType();
  if (!isUnsigned && value <= static_cast<uint64_t>(INT64_MAX)) return longLongType();
  return unsignedLongLongType();
}

namespace {

// The integer promotions as a basic code.
uint32_t promotedCode(const Type* t) {
  // Narrower types land in the default and become int. So does any code not listed, which is why
  // the caller deals with floating types first.
  switch (t->basicCode()) {
    case basic::UInt: return basic::UInt;
    case basic::SmallLong:
    case basic::Long: return basic::Long;
    case basic::ULong: return basic::ULong;
    case basic::SmallLongLong:
    case basic::LongLong: return basic::LongLong;
    case basic::ULongLong: return basic::ULongLong;
    default: return basic::Int;
  }
}

}  // namespace

const Type* arithmeticResultType(const Type* a, const Type* b) {
  if (a->isFloating() || b->isFloating()) return doubleType();
  uint32_t ca = promotedCode(a), cb = promotedCode(b);
  // long long holds every unsigned long: it wins over it.
  if (ca == basic::ULongLong || cb == basic::ULongLong) return unsignedLongLongType();
  // From here down a signed type beats the unsigned types narrower than itself, as it can hold all
  // their values: unsigned int with long gives long.
  if (ca == basic::LongLong || cb == basic::LongLong) return longLongType();
  if (ca == basic::ULong || cb == basic::ULong) return unsignedLongType();
  if (ca == basic::Long || cb == basic::Long) return longType();
  if (ca == basic::UInt || cb == basic::UInt) return unsignedType();
  return intType();
}

bool isNullPointerConstant(const Operand* o) {
  return o->isIntConst() && static_cast<const IntConst*>(o)->value == 0 && (o->type->isInteger() || o->type->isPointer());
}

const Type* conditionalType(const Operand* a, const Operand* b) {
  const Type* ta = a->type;
  const Type* tb = b->type;
  if (ta->isVoid() || tb->isVoid()) return voidType();
  if (ta->isArithmetic() && tb->isArithmetic()) return arithmeticResultType(ta, tb);
  // Null constants are tested before the void rule below, so a char pointer paired with a zero
  // cast to a void pointer stays a char pointer.
  if (ta->isPointer() && isNullPointerConstant(b)) return unqualified(promote(ta));
  if (tb->isPointer() && isNullPointerConstant(a)) return unqualified(promote(tb));
  // Between two pointers a pointer to void wins; otherwise the first decides.
  if (ta->isPointer() && tb->isPointer() && !ta->target()->isVoid() && tb->target()->isVoid())
    return unqualified(promote(tb));
  return unqualified(promote(ta));
}

int32_t narrowSize(const Operand* o) {
  if (o->isIntConst() && o->type->isInteger()) return integerConstantType(static_cast<const IntConst*>(o)->value)->size();
  return o->size();
}

bool isByteWide(const Operand* o) {
  // Zero counts as byte wide whatever its declared type, without asking for its narrowed size.
  if (o->isIntConst() && o->type->isInteger() && static_cast<const IntConst*>(o)->value == 0) return true;
  return narrowSize(o) <= 1 || (o->flags & opflag::ByteResult);
}

const Type* conversionSourceType(const Operand* o) {
  if (o->flags & opflag::ByteResult) return basicType(basic::SmallChar, 0, kShownAsInt);
  // Unlike narrowSize, this also requires a basic type; other integer constants keep their
  // declared type.
  if (o->isIntConst() && o->type->isBasic() && o->type->isInteger())
    return integerConstantType(static_cast<const IntConst*>(o)->value);
  return o->type;
}

}  // namespace kcc
