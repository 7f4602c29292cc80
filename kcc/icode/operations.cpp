// Operators on operands: arithmetic with the usual conversions and constant
// folding, pointer arithmetic, comparisons, assignment, address and
// indirection, member locations and the conversion of values.
#include <bit>
#include <cmath>

#include "kcc/icode/generator.h"
#include "kcc/icode/semantics.h"
#include "kcc/icode/texts.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {

bool isShift(uint16_t op) { return op == op::Shl || op == op::Shr; }

// The cast is unchecked, so the caller must already know that the operand is an integer constant.
int64_t intValue(const Operand* o) { return static_cast<const IntConst*>(o)->value; }

double floatValue(const Operand* o) {
  return o->isIntConst() ? static_cast<double>(intValue(o)) : static_cast<const FloatConst*>(o)->value;
}

// An address constant: the address of a variable, with its offset.
bool isAddressConstant(const Operand* o) { return o->isVar() && o->level == -1; }

// The comparison operator applied to two folded values of one type.
template <typename T>
bool compareValues(uint16_t op, T a, T b) {
  // The caller picks T to match the operands' type, because the order depends on it: -1 < 1 holds
  // for int64_t but not for uint64_t. Every code not listed is taken as >=.
  switch (op) {
    case op::Eq: return a == b;
    case op::Ne: return a != b;
    case op::Lt: return a < b;
    case op::Le: return a <= b;
    case op::Gt: return a > b;
    default: return a >= b;
  }
}

}  // namespace

// --- Objects made by the compiler -------------------------------------------------------

OperandPtr IcodeGenerator::makeTemporary(const Type* type) {
  // A temporary cannot stand for a whole array, so it holds a pointer to the element type instead.
  if (type->isArray()) type = pointerTo(type->target());
  Symbol* symbol = newSymbol(generateName(GeneratedKind::Temporary), temporaryType(type), storage::Tmp);
  return std::make_unique<VarOperand>(symbol);
}

OperandPtr IcodeGenerator::makeStaticObject(const Type* type, OperandPtr value) {
  Symbol* symbol = newSymbol(generateName(GeneratedKind::Anonymous), type, storage::Static);
  // Ownership of the value leaves this function here; release() means that the unique_ptr no
  // longer deletes it. The value is attached before the definition is emitted.
  setValue(symbol, value.release());
  emit(std::make_unique<IcodeDef>(symbol));
  return std::make_unique<VarOperand>(symbol);
}

// --- Address, indirection, decay ----------------------------------------------------------

OperandPtr IcodeGenerator::addressOf(OperandPtr operand) {
  // Returns null for operands whose address cannot be taken here: constants, registers, bit-fields
  // and operands that are already addresses. Callers must test for it.
  if (!operand->isVar() || operand->isBitField() || operand->level < 0) return nullptr;
  const Type* target = operand->type;
  // At level 1 the object is what the variable points at, not the stack variable itself, so the
  // symbol's flag matters at level 0 alone.
  if (operand->level == 0 && (operand->symbol()->flags & symflag::NearOnStack))
    target = target->withQualifiers(target->qualifiers() & ~qual::Near);
  operand->type = pointerTo(target);
  // Taking an address costs no instruction. Level 0 becomes -1 (&x), and level 1 becomes 0, so &*p
  // is simply the value of p.
  --operand->level;
  operand->flags &= ~opflag::ByteResult;
  return operand;
}

// The inverse of addressOf: it raises the level by one and returns null when the type has no
// target. Starting from level -1, *&x becomes x again without any code.
OperandPtr IcodeGenerator::dereference(OperandPtr operand) {
  const Type* target = operand->type->target();
  if (!target) return nullptr;
  // The object is reached through the variable itself only when the
  // variable is that pointer: a pointer held in a member, or a value seen
  // as a pointer of another distance (a long cast to a far pointer), is
  // copied into a pointer variable first.
  const Type* declared = operand->isVar() ? operand->symbol()->type : nullptr;
  bool whole = declared && static_cast<const VarOperand*>(operand.get())->offset == 0 &&
               declared->isPointerNotArray() && declared->isFar() == operand->type->isFar();
  // Level 1 is the deepest an operand can express, so for **p the inner *p is first loaded into a
  // temporary. Values that are not locations, such as an integer constant used as an address, also
  // need a variable to be reached through.
  if (operand->level >= 1 || !operand->isLocation() || (operand->isVar() && operand->level == 0 && !whole)) {
    OperandPtr copy = makeTemporary(operand->type);
    emitExpr(op::Assign, copy.get(), operand.get());
    operand = std::move(copy);
  }
  ++operand->level;
  operand->type = target;
  operand->flags &= ~opflag::ByteResult;
  return operand;
}

OperandPtr IcodeGenerator::decay(OperandPtr operand) {
  const Type* type = operand->type;
  if (type->isArray()) {
    if (operand->isVar() && operand->level >= 0) {
      // Qualifiers on the array carry over to its elements, so an element of a const array stays
      // const. Distance is left out, since it tells where the array lies and is not merged into
      // the element type.
      uint16_t q = type->qualifiers() & ~qual::Distance;
      operand->type = pointerTo(type->target()->withQualifiers(type->target()->qualifiers() | q));
      // For an array variable, level 0 becomes -1, the address of the array. For an array reached
      // through a pointer, level 1 becomes 0, the pointer's own value. Neither needs code.
      --operand->level;
    }
    // An array operand that is not a variable, such as literal bytes, comes back with its array
    // type unchanged; pointerOffset copes with that case itself.
    return operand;
  }
  if (type->isFunction() && operand->isVar() && operand->level >= 0) {
    operand->type = pointerTo(type);
    --operand->level;
  }
  return operand;
}

// Works on the address of the aggregate: it adds the member's offset, retypes the address as a
// pointer to the member and dereferences that. The inherited qualifiers are merged into the
// member's type. The result may be null, as from dereference.
OperandPtr IcodeGenerator::memberOf(OperandPtr address, const Member& member, uint16_t inherited) {
  const Type* type = member.type;
  if (inherited) type = type->withQualifiers(type->qualifiers() | inherited);
  if (member.offset != 0) {
    if (isAddressConstant(address.get())) {
      // The offset is folded into the operand: for a member at offset 4, &s becomes &s[+4], and
      // the dereference below turns it into s[+4] without an instruction.
      static_cast<VarOperand*>(address.get())->offset += member.offset;
    } else if (address->isIntConst()) {
      static_cast<IntConst*>(address.get())->value += member.offset;
    } else {
      // The sum goes into a fresh temporary, so the pointer that the source program holds keeps
      // its value.
      OperandPtr moved = makeTemporary(address->type);
      IntConst offset(intType(), member.offset);
      emitExpr(op::Add, moved.get(), address.get(), &offset);
      address = std::move(moved);
    }
  }
  // This must come before the dereference, which takes the object's type from the pointer's
  // target.
  address->type = pointerTo(type);
  OperandPtr object = dereference(std::move(address));
  if (!object) return nullptr;
  if (member.bitWidth > 0 && object->isVar()) {
    auto* var = static_cast<VarOperand*>(object.get());
    // Width 32 is handled apart because shifting a 32-bit value by 32 is undefined. For width 3 at
    // position 5 the mask is (8 - 1) << 5 = E0h.
    uint32_t mask = ((member.bitWidth >= 32 ? 0xFFFFFFFFu : ((1u << member.bitWidth) - 1))) << member.bitPosition;
    auto field =
        std::make_unique<BitFieldOperand>(var->var, type, var->offset, member.bitPosition, mask, member.signedField);
    // The constructor leaves the level at 0, but a field reached through a pointer has level 1, so
    // the level is copied over.
    field->level = var->level;
    state_.usesBitFields = true;
    return field;
  }
  return object;
}

// --- Conversion of values -------------------------------------------------------------------

OperandPtr IcodeGenerator::convertValue(OperandPtr operand, const Type* to) {
  // Conversion to void discards the value and leaves a placeholder, whatever the operand was.
  if (to->isVoid()) return std::make_unique<DummyOperand>(voidType());
  const Type* from = operand->type;
  if (from == to) return operand;
  // This must precede the constant cases: 256 as a _Bool is 1, and 0.5 is 1 too, whereas narrowing
  // or truncating them first could give 0.
  if (to->isBool() && !from->isBool()) return toBoolean(std::move(operand), to);
  if (operand->isIntConst()) {
    auto* c = static_cast<IntConst*>(operand.get());
    if (to->isFloating()) return std::make_unique<FloatConst>(to, floatingValue(c->value, from, to));
    c->value = normalizeValue(c->value, to);
    c->type = to;
    return operand;
  }
  if (operand->isFloatConst()) {
    auto* c = static_cast<FloatConst*>(operand.get());
    if (to->isInteger()) return std::make_unique<IntConst>(to, normalizeValue(truncatedValue(c->value, to), to));
    c->type = to;
    return operand;
  }
  if (operand->isDummy() || operand->isBytes() || operand->isList() || operand->isLabelAddress()) {
    // Only the placeholder takes the new type; literal bytes, lists and label addresses keep their
    // own.
    if (operand->isDummy()) operand->type = to;
    return operand;
  }
  if (operand->isVar() || operand->isReg()) {
    // Decay may replace the type, so the source type is read again before sizes are compared.
    operand = decay(std::move(operand));
    from = operand->type;
    // An address is an immediate: any pointer (near or far) or integer of
    // its size takes it as it is.
    if (operand->level == -1 && (to->isPointer() || (to->isInteger() && to->size() == from->size()))) {
      operand->type = to;
      return operand;
    }
    // A bit-field is extracted by its own type (signed or not): it is copied,
    // never retyped.
    if (from->size() == to->size() && !from->isFloating() && !to->isFloating() && !operand->isBitField()) {
      // Between equal sizes the bits stay as they are, so only the type changes and no code is
      // emitted. ByteResult described the operation under the old type and is dropped.
      operand->type = to;
      operand->flags &= ~opflag::ByteResult;
      return operand;
    }
    // What remains needs a real conversion: another size, a floating type on one side, or a
    // bit-field. The Assign between operands of different types carries it out.
    OperandPtr converted = makeTemporary(to);
    emitExpr(op::Assign, converted.get(), operand.get());
    return converted;
  }
  report(1000, 4501);
  return operand;
}

// A value as a _Bool: 0 when it compares equal to 0, else 1.
OperandPtr IcodeGenerator::toBoolean(OperandPtr operand, const Type* to) {
  if (operand->isDummy()) {
    operand->type = to;
    return operand;
  }
  if (operand->isIntConst() || operand->isFloatConst()) {
    // The constant is tested in its own type, before any narrowing, so 0.25 counts as true.
    bool truth = operand->isIntConst() ? intValue(operand.get()) != 0 : static_cast<FloatConst*>(operand.get())->value != 0;
    return std::make_unique<IntConst>(to, truth ? 1 : 0);
  }
  operand = decay(std::move(operand));
  // The address of an object or a function is never a null pointer.
  if (isAddressConstant(operand.get()) || operand->isBytes()) return std::make_unique<IntConst>(to, 1);
  OperandPtr result = makeTemporary(to);
  IntConst zero(to, 0), one(to, 1);
  IcodeLabel* end = newLabel("end");
  // The result starts at 0 and a zero operand must jump past the store of 1. Storing first is
  // harmless to the operand, because the result is a fresh temporary.
  emitExpr(op::Assign, result.get(), &zero);
  emitTest(std::move(operand), end, true);
  emitExpr(op::Assign, result.get(), &one);
  placeLabel(end);
  return result;
}

OperandPtr IcodeGenerator::convert(OperandPtr operand, const Type* to, bool explicitCast) {
  const Type* from = operand->type;
  // The check uses the types as they were: convertValue consumes the operand and may retype it in
  // place, so both from and the classification are taken beforehand.
  uint32_t bits = classify(conversionSourceType(operand.get()), to);
  // A cast between scalar types (pointers and integers of any size) is always
  // allowed; only an implicit one is checked.
  if (explicitCast && from->isScalar() && to->isScalar() && !(from->isFloating() && to->isPointer()) &&
      !(from->isPointer() && to->isFloating()))
    bits &= ~conv::NotConvertible;
  // Even a conversion that needs no check changes the type the value is
  // seen with (int to unsigned int widens without sign extension after it).
  size_t before = body_->size();
  operand = convertValue(std::move(operand), to);
  // A static initializer cannot run code. If the body grew during the conversion, instructions
  // were needed, so the value is reported as not constant, and the ordinary conversion report is
  // skipped.
  if (state_.staticInitDepth > 0 && body_->size() != before) {
    addDetailText(Detail::Conversion, from->text(), to->text());
    report(2990, 4502);
    return operand;
  }
  if (bits) reportConversion(bits, from, to, explicitCast, "");
  return operand;
}

// Brings an operand to the form in which its value is used: arrays and functions become pointers,
// and narrow unsigned bit-fields become int. The width of a field is counted from its mask, so E0h
// means 3 bits.
OperandPtr IcodeGenerator::toRvalue(OperandPtr operand) {
  operand = decay(std::move(operand));
  // An unsigned bit-field narrower than int holds only values an int can
  // hold: its value promotes to int, as a char's does.
  if (operand->isBitField() && operand->type->basicCode() == basic::UInt &&
      std::popcount(static_cast<const BitFieldOperand*>(operand.get())->mask) < 16)
    return convertValue(std::move(operand), intType());
  return operand;
}

// --- Binary operators --------------------------------------------------------------------

OperandPtr IcodeGenerator::binaryOperation(uint16_t op, OperandPtr left, OperandPtr right, bool compound) {
  // Both sides decay first, so that an array operand is dispatched below as a pointer.
  left = toRvalue(std::move(left));
  right = toRvalue(std::move(right));
  const Type* lt = left->type;
  const Type* rt = right->type;
  if (lt->isUndefined() || rt->isUndefined() || left->isDummy() || right->isDummy()) {
    // No report is made here. An undefined operand makes the result undefined too, while a
    // placeholder operand yields a placeholder of the default int type.
    return std::make_unique<DummyOperand>(lt->isUndefined() || rt->isUndefined() ? undefinedType() : nullptr);
  }
  // This has to be worked out now, since the operands are moved away by the calls below.
  bool byteFlag = isByteWide(left.get()) && isByteWide(right.get());
  OperandPtr result;
  if (lt->isArithmetic() && rt->isArithmetic()) {
    result = arithmetic(op, std::move(left), std::move(right));
  } else if (lt->isPointer() && rt->isInteger()) {
    if (op == op::Add || op == op::Sub) result = pointerOffset(op, std::move(left), std::move(right));
  } else if (lt->isInteger() && rt->isPointer() && op == op::Add && !compound) {
    // For integer + pointer the sides are swapped, as pointerOffset expects the pointer first. In
    // a compound assignment the target would be the integer, so that form is refused.
    result = pointerOffset(op, std::move(right), std::move(left));
  } else if (lt->isPointer() && rt->isPointer() && !compound && op == op::Sub) {
    result = pointerDifference(std::move(left), std::move(right));
  }
  // A null result covers both a pair of types with no branch above and an operator that a helper
  // refused, such as % on floating values.
  if (!result) {
    report(2150, 4503, operatorName(op));
    return std::make_unique<DummyOperand>();
  }
  if (byteFlag && result->type->isInteger() && !result->isIntConst()) result->flags |= opflag::ByteResult;
  return result;
}

OperandPtr IcodeGenerator::arithmetic(uint16_t op, OperandPtr left, OperandPtr right) {
  bool floating = left->type->isFloating() || right->type->isFloating();
  if (floating && (op == op::Mod || op == op::And || op == op::Or || op == op::Xor || isShift(op))) return nullptr;
  const Type* type;
  if (isShift(op)) {
    // The left operand alone decides the type of a shift, so an int shifted by a long count stays
    // an int.
    type = arithmeticResultType(left->type, left->type);
    const Type* promoted = arithmeticResultType(right->type, right->type);
    right = convertValue(std::move(right), promoted);
    // A variable count wider than 2 bytes is cut to int. A constant keeps its promoted type, so
    // the range test in the folding below sees its full value.
    if (!right->isIntConst() && right->type->size() > 2) right = convertValue(std::move(right), intType());
  } else {
    type = arithmeticResultType(left->type, right->type);
    right = convertValue(std::move(right), type);
  }
  left = convertValue(std::move(left), type);

  if (left->isConstant() && right->isConstant()) {
    if (type->isFloating()) {
      double a = floatValue(left.get()), b = floatValue(right.get());
      switch (op) {
        case op::Add: return std::make_unique<FloatConst>(type, a + b);
        case op::Sub: return std::make_unique<FloatConst>(type, a - b);
        case op::Mul: return std::make_unique<FloatConst>(type, a * b);
        case op::Div:
          // A division by zero is not folded; it leaves the switch and is emitted as an
          // instruction like a division of variables.
          if (b != 0) return std::make_unique<FloatConst>(type, a / b);
          break;
        default: break;
      }
    } else {
      int64_t a = intValue(left.get()), b = intValue(right.get());
      bool isUnsigned = !type->isSignedInteger();
      // Sums, differences and products are formed in uint64_t, where overflow wraps; in int64_t it
      // would be undefined.
      auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
      std::optional<int64_t> r;
      switch (op) {
        case op::Add: r = static_cast<int64_t>(u(a) + u(b)); break;
        case op::Sub: r = static_cast<int64_t>(u(a) - u(b)); break;
        case op::Mul: r = static_cast<int64_t>(u(a) * u(b)); break;
        // The most negative value divided by -1 wraps to itself.
        case op::Div:
          if (b != 0) r = isUnsigned ? static_cast<int64_t>(u(a) / u(b)) : b == -1 ? static_cast<int64_t>(0 - u(a)) : a / b;
          break;
        case op::Mod:
          // The remainder by -1 is given directly as 0, because the host's % is undefined for the
          // most negative value.
          if (b != 0) r = isUnsigned ? static_cast<int64_t>(u(a) % u(b)) : b == -1 ? 0 : a % b;
          break;
        case op::And: r = a & b; break;
        case op::Or: r = a | b; break;
        case op::Xor: r = a ^ b; break;
        case op::Shl:
          // Shifting a 64-bit value by a count outside 0 to 63 is undefined in the host, so such
          // shifts are not folded.
          if (b >= 0 && b < 64) r = static_cast<int64_t>(u(a) << b);
          break;
        case op::Shr:
          // A signed value keeps its sign, so -8 >> 1 is -4; an unsigned one is filled with zeros
          // from the left.
          if (b >= 0 && b < 64) r = isUnsigned ? static_cast<int64_t>(u(a) >> b) : a >> b;
          break;
        default: break;
      }
      // An empty r means that no case could fold, and the instruction is emitted below.
      if (r) return std::make_unique<IntConst>(type, normalizeValue(*r, type));
    }
  }
  OperandPtr result = makeTemporary(type);
  emitExpr(op, result.get(), left.get(), right.get());
  return result;
}

OperandPtr IcodeGenerator::pointerOffset(uint16_t op, OperandPtr pointer, OperandPtr integer) {
  if (!integer->type->isInteger()) return nullptr;
  // A variable index wider than 2 bytes is reported before it is cut to int; a constant index is
  // converted without this report.
  if (integer->type->size() > 2 && !integer->isIntConst()) {
    report(5040, 4504, 2);
    integer = convertValue(std::move(integer), intType());
  } else if (integer->isIntConst()) {
    integer = convertValue(std::move(integer), intType());
  }
  const Type* type = pointer->type;
  if (type->isArray()) {
    if (type->size() < 0 && type->elementCount() < 0) report(2540, 4505);
    type = pointerTo(type->target());
  }
  int32_t scale = type->target()->size();
  // A target without a usable size is reported and then stepped through in single bytes.
  if (scale < 1) {
    report(5260, 4506);
    scale = 1;
  }
  if (integer->isIntConst()) {
    // Constant steps are scaled at once: index 3 over 4-byte elements gives 12, or -12 for Sub.
    // Added to the address of a variable or to a constant pointer, that needs no instruction.
    int64_t delta = intValue(integer.get()) * scale;
    if (op == op::Sub) delta = -delta;
    if (isAddressConstant(pointer.get())) {
      static_cast<VarOperand*>(pointer.get())->offset += static_cast<int32_t>(delta);
      pointer->type = type;
      return pointer;
    }
    if (pointer->isIntConst()) {
      auto* c = static_cast<IntConst*>(pointer.get());
      c->value = normalizeValue(c->value + delta, type);
      c->type = type;
      return pointer;
    }
  }
  if (scale > 1) {
    IntConst factor(intType(), scale);
    // Going through arithmetic folds a constant index, so p + 3 over 4-byte elements multiplies
    // nothing at run time and emits one Add of 12. The factor is cloned because arithmetic takes
    // ownership of its operands.
    integer = arithmetic(op::Mul, std::move(integer), factor.clone());
  }
  OperandPtr result = makeTemporary(type);
  emitExpr(op, result.get(), pointer.get(), integer.get());
  return result;
}

OperandPtr IcodeGenerator::pointerDifference(OperandPtr left, OperandPtr right) {
  int32_t s1 = left->type->target()->size();
  int32_t s2 = right->type->target()->size();
  int32_t divisor = s1;
  // The left element size is the divisor. If it is missing, the right one is used, or 1 when
  // neither is known; if both exist but differ, that is reported and the left one stays.
  if (s1 < 1) {
    report(5260, 4507);
    divisor = s2 > 0 ? s2 : 1;
  } else if (s1 != s2) {
    report(5051, 4508);
  }
  if (isAddressConstant(left.get()) && isAddressConstant(right.get())) {
    if (left->symbol() == right->symbol()) {
      // Offsets 12 and 4 in one object with 4-byte elements give 8 / 4 = 2. Addresses of different
      // objects are reported and subtracted by emitted code.
      int64_t bytes = static_cast<VarOperand*>(left.get())->offset - static_cast<VarOperand*>(right.get())->offset;
      return std::make_unique<IntConst>(intType(), normalizeValue(bytes / divisor, intType()));
    }
    report(5050, 4509);
  }
  OperandPtr result = makeTemporary(intType());
  emitExpr(op::Sub, result.get(), left.get(), right.get());
  // Byte-sized elements need no division, as the difference already is the count.
  if (divisor >= 2) {
    IntConst d(intType(), divisor);
    emitExpr(op::Div, result.get(), result.get(), &d);
  }
  return result;
}

// Ends in one of three ways: no value when the operands cannot be compared, a folded truth value
// without operands, or two operands brought to a form that the caller can compare.
std::optional<Comparison> IcodeGenerator::prepareComparison(uint16_t op, OperandPtr left, OperandPtr right) {
  left = toRvalue(std::move(left));
  right = toRvalue(std::move(right));
  const Type* lt = left->type;
  const Type* rt = right->type;
  if (lt->isUndefined() || rt->isUndefined() || left->isDummy() || right->isDummy()) return std::nullopt;
  Comparison c;
  if (lt->isArithmetic() && rt->isArithmetic()) {
    const Type* type = arithmeticResultType(lt, rt);
    // Two operands of one byte and one signedness (or a constant that fits
    // the other's byte type) compare as they are.
    auto fitsByte = [](const Operand* constant, const Type* byteType) {
      // The same constant may fit one byte type and not the other: 200 fits an unsigned byte but
      // not a signed one, -1 the reverse.
      int64_t v = intValue(constant);
      return byteType->isSignedInteger() ? v >= -128 && v <= 127 : v >= 0 && v <= 255;
    };
    // A signed byte against an unsigned constant compares as unsigned int
    // (-1 < 1u is false), which no byte comparison gives.
    auto byteWith = [&](const Type* byteType, const Operand* constant) {
      return fitsByte(constant, byteType) && !(byteType->isSignedInteger() && !type->isSignedInteger());
    };
    bool lByte = lt->isInteger() && lt->size() == 1, rByte = rt->isInteger() && rt->size() == 1;
    // Bytes of different signedness keep the common arithmetic type: a signed -1 and an unsigned
    // 255 share their bits but are not equal.
    if (lByte && rByte && !left->isConstant() && !right->isConstant() && lt->isSignedInteger() == rt->isSignedInteger()) {
      type = lt;
    } else if (lByte && right->isIntConst() && !left->isConstant() && byteWith(lt, right.get())) {
      type = lt;
    } else if (rByte && left->isIntConst() && !right->isConstant() && byteWith(rt, left.get())) {
      type = rt;
    }
    // The type of the side that is not constant is recorded before conversion, since the
    // comparison itself may be made in a wider one.
    if (right->isIntConst() && !left->isConstant()) c.rangeType = lt;
    if (left->isIntConst() && !right->isConstant()) c.rangeType = rt;
    left = convertValue(std::move(left), type->withQualifiers(0));
    right = convertValue(std::move(right), type->withQualifiers(0));
    if (left->isConstant() && right->isConstant()) {
      c.folded = true;
      // Here the common type is still the arithmetic result type, as the byte cases above exclude
      // a pair of constants. It selects a floating, signed or unsigned comparison.
      if (type->isFloating()) {
        c.value = compareValues(op, floatValue(left.get()), floatValue(right.get()));
      } else if (type->isSignedInteger()) {
        c.value = compareValues(op, intValue(left.get()), intValue(right.get()));
      } else {
        c.value = compareValues(op, static_cast<uint64_t>(intValue(left.get())),
                                static_cast<uint64_t>(intValue(right.get())));
      }
      return c;
    }
  } else if (lt->isPointer() && rt->isPointer()) {
    // Two addresses in one object differ by their offsets alone, so they fold. Addresses of
    // different objects remain as operands to be compared.
    if (isAddressConstant(left.get()) && isAddressConstant(right.get()) && left->symbol() == right->symbol()) {
      c.folded = true;
      c.value = compareValues(op, static_cast<VarOperand*>(left.get())->offset,
                              static_cast<VarOperand*>(right.get())->offset);
      return c;
    }
  } else if (lt->isPointer() && isNullPointerConstant(right.get())) {
    // The null constant takes the other side's pointer type, so both operands reach the comparison
    // as pointers.
    right = convertValue(std::move(right), promote(lt));
  } else if (rt->isPointer() && isNullPointerConstant(left.get())) {
    left = convertValue(std::move(left), promote(rt));
  } else {
    report(2150, 4510, operatorName(op));
    return std::nullopt;
  }
  c.left = std::move(left);
  c.right = std::move(right);
  return c;
}

// --- Assignment ---------------------------------------------------------------------

bool IcodeGenerator::isAssignable(const Operand* target, bool reportProblems) {
  // An undefined type passes without a report.
  if (target->type->isUndefined()) return true;
  bool location = (target->isVar() || target->isReg()) && target->level >= 0 && !target->type->isArray() &&
                  !target->type->isFunction();
  if (location && !target->type->isConst()) return true;
  if (!reportProblems) return false;
  // A location that fails can only be const at this point; whatever is not a location gets the
  // other report.
  if (location) {
    report(2670, 4511);
  } else {
    addDetailText(Detail::AssignTarget);
    report(2690, 4512);
  }
  return false;
}

OperandPtr IcodeGenerator::assign(OperandPtr target, OperandPtr value) {
  // The answer is not used: a bad target is reported, yet the assignment is still built, so the
  // expression keeps a typed result.
  isAssignable(target.get(), true);
  value = convert(toRvalue(std::move(value)), target->type);
  emitExpr(op::Assign, target.get(), value.get());
  // The target itself is handed back as the value of the expression, so in a = b = c the outer
  // assignment reads b. Its type loses const because it now stands for a value.
  OperandPtr result = std::move(target);
  result->type = result->type->withQualifiers(result->type->qualifiers() & ~qual::Const);
  return result;
}

OperandPtr IcodeGenerator::compoundAssign(uint16_t op, OperandPtr target, OperandPtr value) {
  if (target->type->isUndefined()) return target;
  if (!isAssignable(target.get(), true)) return target;
  value = toRvalue(std::move(value));
  const Type* type = target->type;
  if (value->type->isUndefined() || value->isDummy()) return target;
  // Additive and bitwise operators (and multiplication) on an integer target
  // give the same bits computed at the target's width: done in place.
  bool inPlace = type->isInteger() && !type->isBool() && value->type->isInteger() &&
                 (op == op::Add || op == op::Sub || op == op::And || op == op::Or || op == op::Xor || op == op::Mul);
  if (inPlace) {
    // Narrowing the value first does not alter the stored bits: in a one-byte target, adding 300
    // is the same as adding 44, since 300 - 256 = 44.
    value = convertValue(std::move(value), type->withQualifiers(0));
    emitExpr(op, target.get(), target.get(), value.get());
    return target;
  }
  if (type->isPointerNotArray() && (op == op::Add || op == op::Sub) && value->type->isInteger()) {
    // Pointer steps count elements, as in pointerOffset, but the sum is written straight to the
    // target: adding 3 to a pointer to 2-byte objects adds 6.
    int32_t scale = type->target()->size();
    if (scale < 1) {
      report(5260, 4513);
      scale = 1;
    }
    if (value->type->size() > 2 && !value->isIntConst()) report(5040, 4514, 2);
    value = convertValue(std::move(value), intType());
    if (scale > 1) {
      IntConst factor(intType(), scale);
      value = arithmetic(op::Mul, std::move(value), factor.clone());
    }
    emitExpr(op, target.get(), target.get(), value.get());
    return target;
  }
  // Division, remainder, shifts, floating and _Bool targets are computed in the usual arithmetic
  // type and converted back by assign. The target is both read and written, hence the clone.
  OperandPtr result = binaryOperation(op, target->clone(), std::move(value), true);
  return assign(std::move(target), std::move(result));
}

OperandPtr IcodeGenerator::unaryArithmetic(int cOp, OperandPtr operand) {
  operand = toRvalue(std::move(operand));
  const Type* type = operand->type;
  if (type->isUndefined() || operand->isDummy()) return operand;
  bool ok = cOp == punct::Tilde ? type->isInteger() : type->isArithmetic();
  if (!ok) {
    report(2150, 4515, cOperatorName(cOp));
    return std::make_unique<DummyOperand>();
  }
  // Pairing the type with itself applies the promotions alone, so a char operand is computed as
  // int.
  const Type* result = arithmeticResultType(type, type);
  operand = convertValue(std::move(operand), result);
  // Unary plus returns after the conversion, so its result still has the promoted type.
  if (cOp == punct::Plus) return operand;
  // Negating an unsigned value gives an unsigned result (-0x8000 is 0x8000).
  uint32_t code = result->basicCode();
  if (cOp == punct::Minus && (code == basic::UInt || code == basic::ULong || code == basic::ULongLong))
    report(5210, 4516);
  if (operand->isIntConst()) {
    auto* c = static_cast<IntConst*>(operand.get());
    // The negation is done in uint64_t, where the most negative value wraps to itself instead of
    // overflowing.
    int64_t v = cOp == punct::Minus ? static_cast<int64_t>(0 - static_cast<uint64_t>(c->value)) : ~c->value;
    c->value = normalizeValue(v, result);
    return operand;
  }
  if (operand->isFloatConst()) {
    auto* c = static_cast<FloatConst*>(operand.get());
    // Minus is the sole operator left here: plus has returned and ~ was refused for floating
    // types.
    c->value = -c->value;
    return operand;
  }
  // The result gets its own temporary, so negating a variable leaves the variable unchanged.
  OperandPtr value = makeTemporary(result);
  emitExpr(cOp == punct::Minus ? op::Minus : op::Not, value.get(), operand.get());
  return value;
}

}  // namespace kcc
