// strcpy(d, "literal") with near pointers becomes a block copy of the
// literal's bytes up to and including its first zero, which the back end
// writes as a few string instructions instead of a byte loop; a use of the
// call's value reads d. Only string literals qualify (they cannot change),
// only while the module does not define strcpy itself, and only copies the
// block-move path takes (3 bytes, or 5 and more).
#include <algorithm>

#include "kcc/icode/optimizer_passes.h"
#include "kcc/parse/context.h"
#include "kcc/parse/types.h"

namespace kcc::passes {

namespace {

// The number of bytes strcpy copies from the operand, when it is the address
// of a string literal (an anonymous static array of bytes); else 0.
int32_t literalLength(const Operand* o) {
  if (!o || !o->isVar() || o->level != -1 || static_cast<const VarOperand*>(o)->offset != 0) return 0;
  const Symbol* s = o->symbol();
  if (!s->isStatic() || s->name.empty() || s->name[0] != 'a' || s->name.back() != '?') return 0;
  if (!s->type->isArray() || s->type->target()->size() != 1 || !s->value || !s->value->isBytes()) return 0;
  const std::string& bytes = static_cast<const BytesOperand*>(s->value)->bytes;
  size_t zero = bytes.find('\0');
  if (zero == std::string::npos) return 0;
  auto n = static_cast<int32_t>(zero + 1);
  return (n == 3 || n >= 5) ? n : 0;
}

// The bytes at the address the operand holds, as an array of n bytes.
OperandPtr bytesAt(const Operand* address, const Type* type) {
  if (!address->isVar() || address->isBitField()) return nullptr;
  OperandPtr o = address->clone();
  if (address->level == -1) {
    o->level = 0;
  } else if (address->level == 0 && address->type->isPointer() && !address->type->isFar()) {
    o->level = 1;
  } else {
    return nullptr;
  }
  o->type = type;
  return o;
}

bool isCallValue(const Icode& r) {
  if (!r.isExpr() || r.isIf() || !r.isMove() || !r.src1() || !r.src1()->isReg()) return false;
  return static_cast<const RegOperand*>(r.src1())->regClass == regclass::Accumulator;
}

}  // namespace

bool copyStringLiterals(IcodeList& body, const OptimizerContext& context) {
  if (options().farData || context.definesStrcpy) return false;
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    for (size_t i = 2; i < list.size(); ++i) {
      Icode& call = *list[i];
      if (!call.isCall() || !call.symbol() || call.symbol()->name != "strcpy" ||
          static_cast<IcodeCall&>(call).argSize != 4)
        continue;
      Icode& pushSource = *list[i - 2];
      Icode& pushTarget = *list[i - 1];
      if (!pushSource.isExpr() || pushSource.opcode(true) != op::Push || !pushTarget.isExpr() ||
          pushTarget.opcode(true) != op::Push)
        continue;
      const Operand* source = pushSource.src1();
      const Operand* target = pushTarget.src1();
      int32_t n = literalLength(source);
      if (!n || !target) continue;
      const Type* bytes = newArrayType(source->symbol()->type->target(), n);
      OperandPtr from = std::make_unique<VarOperand>(source->symbol(), bytes);
      OperandPtr into = bytesAt(target, bytes);
      if (!into) continue;
      bool valueUsed = i + 1 < list.size() && isCallValue(*list[i + 1]);
      // The value is d as it was: d must not lie in what the copy writes.
      if (valueUsed && target->level == 0 && !target->symbol()->isTemporary()) continue;
      OperandPtr value = target->clone();
      auto copy = std::make_unique<IcodeExpr>(op::Assign, into.get(), from.get());
      copy->line = call.line;
      if (valueUsed) static_cast<IcodeExpr&>(*list[i + 1]).putOperand(1, std::move(value));
      list[i] = std::move(copy);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 2), list.begin() + static_cast<std::ptrdiff_t>(i));
      i = std::max<size_t>(i - 2, 1);  // the copy, at i - 2, is no call
      changed = true;
    }
  });
  return changed;
}

}  // namespace kcc::passes
