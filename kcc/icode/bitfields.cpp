// Bit-field expansion: a bit-field operand becomes an access of its whole
// storage unit, with masks and shifts around the record that uses it.
#include <bit>

#include "kcc/icode/optimizer_passes.h"

namespace kcc::passes {

namespace {

// Qualifiers are dropped from the type, so a temporary made for a const field can still be
// assigned.
OperandPtr newTemporary(const Type* type) {
  Symbol* symbol = newSymbol(generateName(GeneratedKind::Temporary), type->withQualifiers(0), storage::Tmp);
  return std::make_unique<VarOperand>(symbol);
}

// All one bits for the unit's size: 1 byte gives 0xFF, 2 bytes 0xFFFF. Sizes from 4 up are handled
// apart because shifting a 32-bit value by 32 is undefined.
uint32_t unitMask(const Type* type) {
  int32_t size = type->size();
  return size >= 4 ? 0xFFFFFFFFu : (1u << (size * 8)) - 1;
}

IcodePtr expr(uint16_t opcode, const Operand* d, const Operand* a, const Operand* b, int32_t line) {
  auto record = std::make_unique<IcodeExpr>(opcode, d, a, b);
  record->line = line;
  return record;
}

}  // namespace

bool expandBitFields(IcodeList& body) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& current, IcodeList&, size_t) {
      Icode& record = *current;
      if (!record.isExpr()) return true;
      auto& e = static_cast<IcodeExpr&>(record);
      int32_t line = record.line;
      IcodeList before, after;
      // Sources: the field is extracted into a temporary first.
      for (int k = 1; k <= 2; ++k) {
        Operand* o = e.operand(k);
        if (!o || !o->isBitField()) continue;
        auto* field = static_cast<BitFieldOperand*>(o);
        const Type* type = field->type->withQualifiers(0);
        OperandPtr unit = field->clone();
        static_cast<BitFieldOperand*>(unit.get())->shift = -1;
        OperandPtr t = newTemporary(type);
        if (field->signedField) {
          // The field's top bit moved to the unit's top bit, then an
          // arithmetic shift brings it back, extending the sign.
          int32_t bits = 8 * type->size();
          int32_t width = std::popcount(field->mask);
          IntConst up(intType(), bits - field->shift - width), down(intType(), bits - width);
          before.push_back(expr(op::Shl, t.get(), unit.get(), &up, line));
          before.push_back(expr(op::Shr | op::SignedBit, t.get(), t.get(), &down, line));
        } else {
          IntConst mask(type, field->mask), shift(intType(), field->shift);
          before.push_back(expr(op::And, t.get(), unit.get(), &mask, line));
          before.push_back(expr(op::Shr, t.get(), t.get(), &shift, line));
        }
        e.putOperand(k, std::move(t));
      }
      Operand* d = e.dest();
      if (d && d->isBitField()) {
        auto* field = static_cast<BitFieldOperand*>(d);
        const Type* type = field->type->withQualifiers(0);
        OperandPtr unit = field->clone();
        static_cast<BitFieldOperand*>(unit.get())->shift = -1;
        uint32_t mask = field->mask;
        int32_t s = field->shift;
        IntConst keep(type, static_cast<int64_t>(~mask & unitMask(type)));
        if (e.isMove() && e.src1() && e.src1()->isIntConst()) {
          int64_t c = static_cast<const IntConst*>(e.src1())->value;
          IntConst placed(type, static_cast<int64_t>((static_cast<uint64_t>(c) << s) & mask));
          before.push_back(expr(op::And, unit.get(), unit.get(), &keep, line));
          e.setOpcode(op::Or);
          e.setDest(unit.get());
          e.setSrc1(unit.get());
          e.setSrc2(&placed);
        } else {
          OperandPtr t = newTemporary(type);
          IntConst shift(intType(), s), fieldMask(type, mask);
          e.setDest(t.get());
          after.push_back(expr(op::Shl, t.get(), t.get(), &shift, line));
          after.push_back(expr(op::And, t.get(), t.get(), &fieldMask, line));
          after.push_back(expr(op::And, unit.get(), unit.get(), &keep, line));
          after.push_back(expr(op::Or, unit.get(), unit.get(), t.get(), line));
        }
      }
      if (before.empty() && after.empty()) return true;
      changed = true;
      appendRecords(kept, std::move(before));
      kept.push_back(std::move(current));
      appendRecords(kept, std::move(after));
      return false;
    });
  });
  return changed;
}

}  // namespace kcc::passes
