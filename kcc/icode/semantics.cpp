#include "kcc/icode/semantics.h"

#include "kcc/lex/literals.h"
#include "kcc/parse/context.h"

namespace kcc {

const Type* unqualified(const Type* type) {
  return type->withQualifiers(type->qualifiers() & ~(qual::Const | qual::Volatile));
}

const Type* temporaryType(const Type* type) {
  uint16_t q = type->qualifiers() & ~(qual::Const | qual::Volatile | qual::Far);
  if (options().farData) q |= qual::Near;
  return type->withQualifiers(q);
}

int64_t normalizeValue(int64_t value, const Type* type) {
  int32_t size = type->size();
  if (!(type->isInteger() || type->isPointer()) || size <= 0 || size >= 8) return value;
  int bits = size * 8;
  uint64_t mask = (1ULL << bits) - 1;
  uint64_t v = static_cast<uint64_t>(value) & mask;
  if (type->isSignedInteger() && ((v >> (bits - 1)) & 1)) return static_cast<int64_t>(v | ~mask);
  return static_cast<int64_t>(v);
}

const Type* literalType(const std::string& text, uint64_t value, int suffix) {
  uint64_t v = value & 0xFFFFFFFFu;
  bool decimal = !text.empty() && text[0] != '0';
  switch (suffix) {
    case kSuffixUnsigned:
      return v <= 0xFFFF ? unsignedType() : unsignedLongType();
    case kSuffixLong:
      return v <= 0x7FFFFFFF ? longType() : unsignedLongType();
    case kSuffixUnsignedLong:
      return unsignedLongType();
    default:
      if (v <= 0x7FFF) return intType();
      if (!decimal && v <= 0xFFFF) return unsignedType();
      if (v <= 0x7FFFFFFF) return longType();
      return unsignedLongType();
  }
}

namespace {

// The integer promotions as a basic code.
uint32_t promotedCode(const Type* t) {
  switch (t->basicCode()) {
    case basic::UInt: return basic::UInt;
    case basic::SmallLong:
    case basic::Long: return basic::Long;
    case basic::ULong: return basic::ULong;
    default: return basic::Int;
  }
}

}  // namespace

const Type* arithmeticResultType(const Type* a, const Type* b) {
  if (a->isFloating() || b->isFloating()) return doubleType();
  uint32_t ca = promotedCode(a), cb = promotedCode(b);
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
  if (o->isIntConst() && o->type->isInteger() && static_cast<const IntConst*>(o)->value == 0) return true;
  return narrowSize(o) <= 1 || (o->flags & opflag::ByteResult);
}

const Type* conversionSourceType(const Operand* o) {
  if (o->flags & opflag::ByteResult) return basicType(basic::SmallChar, 0, kShownAsInt);
  if (o->isIntConst() && o->type->isBasic() && o->type->isInteger())
    return integerConstantType(static_cast<const IntConst*>(o)->value);
  return o->type;
}

}  // namespace kcc
