// The conversion classification: a bit set that tells how a value of one type
// becomes a value of another, and the messages it raises.
#include "kcc/icode/calling_convention.h"
#include "kcc/icode/generator.h"
#include "kcc/icode/texts.h"
#include "kcc/parse/context.h"

namespace kcc {

// Works by elimination: later tests rely on the kinds of type that earlier ones returned for, so
// their order matters. For pointers it calls itself on the targets.
uint32_t IcodeGenerator::classify(const Type* from, const Type* to) const {
  using namespace conv;
  if (from->isNullConstant()) return to->isNullConstant() ? 0 : Silent;
  if (to->isVoid()) return from->isVoid() ? 0 : ToVoid;
  if (from->isUndefined() || to->isUndefined()) return Silent;
  // A void expression has no value to convert.
  if (from->isVoid()) return NotConvertible;
  uint32_t r = (from->isConst() && !to->isConst()) ? LosesConstValue : 0;
  // Any scalar becomes a _Bool by a test against zero, without loss.
  if (to->isBool() && !from->isBool() && (from->isScalar() || from->isArray() || from->isFunction()))
    return r | Silent;
  bool fromInteger = from->isInteger(), toInteger = to->isInteger();
  if (fromInteger && toInteger) {
    if (options().warnNarrowing) {
      // By rank: a change of signedness counts as narrowing; the same type
      // converts exactly.
      uint32_t cf = fullCode(from), ct = fullCode(to);
      // The target must rank at least 2 higher to count as widening: rank 3 to 5 is Widening (5 >
      // 5 fails), 3 to 4 is Narrowing.
      if (cf != ct) r |= conversionRank(cf) + 2 > conversionRank(ct) ? Narrowing : Widening;
    } else if (from->size() > to->size()) {
      // Without warnNarrowing only the size counts, so a change of signedness at the same size
      // sets no bit.
      r |= Narrowing;
    } else if (from->size() < to->size()) {
      r |= Widening;
    }
    if (options().warnEnum) {
      // An enum turning into a plain integer is not marked; the reverse is, and so are two enums
      // whose tag names differ.
      if (!from->isEnum() && to->isEnum()) r |= Meaning;
      if (from->isEnum() && to->isEnum() &&
          static_cast<const EnumType*>(from)->tag()->name != static_cast<const EnumType*>(to)->tag()->name)
        r |= Meaning;
    }
    return r;
  }
  if (from->isFloating() && to->isFloating()) return from->basicCode() == to->basicCode() ? r : r | Silent;
  if (from->isArithmetic() && to->isArithmetic()) return r | (fromInteger ? Widening : Narrowing);
  if (!fromInteger && !toInteger) {
    if (from->isPointer() && to->isPointer()) {
      uint32_t t = classify(from->target(), to->target());
      // A const dropped at the target or deeper down ends up here: for const char* to char* the
      // inner call gives LosesConstValue.
      if (t & (LosesConstValue | LosesConstTarget)) r |= LosesConstTarget;
      if (t & 0xFFFF) r |= OtherTarget;
      bool bothArrays = from->isArray() && to->isArray();
      if (!bothArrays) {
        if (from->isFar() && !to->isFar()) r |= FarToNear;
        if (to->isFar() && !from->isFar()) r |= NearToFar;
      }
      if (bothArrays) {
        // A count of -1 is unknown. From 5 elements to 3 gives ShorterArray, from 3 to 5 Silent.
        int32_t a = from->elementCount(), b = to->elementCount();
        if (a == b) return r;
        if (a == -1 || b == -1) return r | UnknownCount;
        return r | (a > b ? ShorterArray : Silent);
      }
      if (from->isArray() || to->isArray()) return r | Silent;
      return r;
    }
    if (from->isFunction()) {
      auto* f = static_cast<const FunctionType*>(from);
      if (to->isFunction()) return r | compareFunctions(f, static_cast<const FunctionType*>(to));
      if (to->isPointer() && to->target()->isFunction())
        return r | compareFunctions(f, static_cast<const FunctionType*>(to->target())) | Silent;
      return r | NotConvertible;
    }
    if (!from->isStruct()) {
      if (from->isInitList()) return 0;
      // Reached, for example, by a pointer and a floating type: only equal sizes let the value
      // through, with its meaning changed.
      return r | (from->size() == to->size() ? Meaning : NotConvertible);
    }
    if (to->isStruct() && static_cast<const StructType*>(to)->tag() == static_cast<const StructType*>(from)->tag())
      return r;
    return r | NotConvertible;
  }
  // Exactly one side is an integer.
  int32_t toSize = to->size();
  // A 2-byte integer to a 4-byte pointer is Meaning; 4 bytes to 2, or a struct on either side, is
  // NotConvertible.
  return r | (toSize >= from->size() && toSize < 5 && !to->isStruct() && !from->isStruct() ? Meaning : NotConvertible);
}

uint32_t IcodeGenerator::compareFunctions(const FunctionType* from, const FunctionType* to) const {
  using namespace conv;
  // Any bit from classify counts as a difference here, even Silent; the parameters below are held
  // to the same rule.
  uint32_t r = classify(from->returnType(), to->returnType()) ? ReturnDiffers : 0;
  // Arguments in registers or on the stack: calls of one do not fit the other.
  if (passesInRegisters(from) != passesInRegisters(to)) r |= Meaning;
  const auto& a = from->parameters();
  const auto& b = to->parameters();
  if (a.size() != b.size()) {
    if (!(from->hasPrototype() && to->hasPrototype())) return r | Silent;
    if (!to->isVarargs()) return r | CountDiffers;
    // A varargs target with 1 fixed parameter accepts a function with 3 (1 <= 3); one with more
    // than the source has gives CountDiffers. Parameter types are not compared when the counts
    // differ.
    return r | (b.size() <= a.size() ? Silent : CountDiffers);
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (classify(a[i], b[i])) return r | ParameterDiffers;
  }
  return r;
}

// Gives at most one message, the first that applies in the order below. Bits it does not test,
// such as Silent, Widening and NearToFar, pass without one.
void IcodeGenerator::reportConversion(uint32_t bits, const Type* from, const Type* to, bool explicitCast,
                                      const std::string& prefix) {
  using namespace conv;
  if (bits & (NotConvertible | ToVoid)) {
    report(2920, 4601, from->text(), to->text());
    return;
  }
  // A cast silences the messages below, but not the one for NotConvertible and ToVoid above.
  if (explicitCast) return;
  if (bits & ReturnDiffers) {
    report(5010, 4602, prefix, from->text(), to->text());
  } else if (bits & CountDiffers) {
    report(5020, 4603, prefix);
  } else if (bits & ParameterDiffers) {
    addDetailText(Detail::TypePair, from->text(), to->text());
    report(5030, 4604, prefix);
  } else if (bits & (Meaning | Narrowing | FarToNear | OtherTarget)) {
    report(5000, 4605, from->text(), to->text());
  } else if (bits & LosesConstTarget) {
    report(5200, 4606, icodeText("const"), from->text(), to->text());
  }
}

}  // namespace kcc
