// The normalizations every compilation gets before the local loop, and the
// optional identities and strength reduction.
#include <bit>
#include <map>

#include "kcc/icode/optimizer_passes.h"

namespace kcc::passes {

namespace {

// Operators with a signed machine variant.
bool hasSignedVariant(uint16_t id) {
  // The range test relies on the ordering comparisons having consecutive ids from Lt to Ge.
  return id == op::Mul || id == op::Div || id == op::Mod || id == op::Shr || (id >= op::Lt && id <= op::Ge);
}

OperandPtr zeroOf(const Type* type) {
  if (type->isFloating()) return std::make_unique<FloatConst>(type, 0.0);
  // The integer zero drops the qualifiers of the type it is modelled on.
  return std::make_unique<IntConst>(type->withQualifiers(0), 0);
}

bool isFloatValue(const Operand* o, double value) {
  return o && o->isFloatConst() && static_cast<const FloatConst*>(o)->value == value;
}

bool isConstantValue(const Operand* o, int value) { return isIntValue(o, value) || isFloatValue(o, value); }

// Replaces an expression by a move of the operand into its destination.
void becomeMove(IcodeExpr& e, OperandPtr value) {
  // The value is owned by the caller until it is moved in here, so an operand of e itself has to
  // be taken out of e first, as applyIdentities does with takeSrc1.
  e.setOpcode(op::Assign);
  e.putOperand(1, std::move(value));
  e.putOperand(2, nullptr);
}

}  // namespace

// Afterwards a condition compares two operands directly: "t = a < b; if (t)" becomes "if (a < b)",
// and a plain "if (x)" becomes "if (x != 0)".
void foldConditions(IcodeList& body) {
  forEachList(body, [](IcodeList& list) {
    rewriteList(list, [](IcodeList& kept, IcodePtr& record, IcodeList&, size_t) {
      if (!record->isIf()) return true;
      auto& cond = static_cast<IcodeIf&>(*record);
      if ((cond.opcode(true)) == 0) {
        Icode* before = kept.empty() ? nullptr : kept.back().get();
        // Only the last record kept qualifies, so nothing between the comparison and the condition
        // can have changed its operands.
        if (before && before->isExpr() && !before->isIf() && op::isComparison(before->opcode(true)) &&
            before->dest() && before->dest()->sameLocation(cond.src1(), 0)) {
          auto& e = static_cast<IcodeExpr&>(*before);
          // The whole opcode is copied, not just the id, so a signed bit already set goes along.
          cond.setOpcode(e.opcode());
          cond.putOperand(1, e.takeSrc1());
          cond.putOperand(2, e.takeSrc2());
          kept.pop_back();
        } else {
          cond.setOpcode(op::Ne);
          cond.putOperand(2, zeroOf(cond.src1()->type));
        }
        // A NaN is unequal to everything, itself included.
        cond.unordered = cond.opcode(true) == op::Ne;
      }
      // This comes after unordered is set, because that flag depends on the comparison before it
      // is negated.
      if (cond.negate) {
        negateComparison(cond);
        cond.negate = 0;
      }
      return true;
    });
  });
}

// Labels are collected over the whole body first, since a goto may jump forward or into another
// list. Of two labels with the same stem, emplace keeps the first.
void resolveStatementLabels(IcodeList& body) {
  std::map<std::string, IcodeLabel*> labels;
  forEachRecord(body, [&](Icode& record) {
    if (record.isLabel()) {
      auto& label = static_cast<IcodeLabel&>(record);
      if (label.number < 0) labels.emplace(label.stem, &label);
    }
  });
  forEachList(body, [&](IcodeList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i]->isGotoStmt()) continue;
      auto& jump = static_cast<IcodeGotoStmt&>(*list[i]);
      auto it = labels.find(jump.labelName);
      if (it != labels.end()) {
        jump.target = it->second;
        continue;
      }
      reportAt(jump, 2140, 7001, jump.labelName);
      // With i at 0 the decrement wraps around and the loop's increment brings it back to 0, so
      // the record that moved into the gap is still visited.
      eraseAt(list, i--);  // one per missing label
    }
  });
}

void fixDeclarationsAndSignedness(IcodeList& body, OptimizerContext& context) {
  forEachList(body, [&](IcodeList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      Icode& record = *list[i];
      if (record.isDef() && record.symbol()->type->isFunction()) {
        // The move leaves an empty slot, which is then erased; the declaration lives on in
        // extraRecords.
        context.extraRecords.push_back(std::move(list[i]));
        eraseAt(list, i--);
        continue;
      }
      if (!record.isExpr()) continue;
      uint16_t code = record.opcode();
      // The type of the first operand alone decides, which for a shift is the value being shifted.
      if (hasSignedVariant(code & op::IdMask) && record.src1() && record.src1()->type->isSignedInteger())
        record.setOpcode(code | op::SignedBit);
    }
  });
}

// Puts constants second, where applyIdentities and reduceStrength look for them: "5 + x" becomes
// "x + 5". Otherwise the larger operand goes first, and between equal sizes the one already in the
// destination, so "x = y + x" becomes "x = x + y".
void normalizeOperandOrder(IcodeList& body) {
  forEachRecord(body, [](Icode& record) {
    if (!record.isExpr() || !record.isCommutative()) return;
    const Operand* a = record.src1();
    const Operand* b = record.src2();
    if (!a || !b || b->isImmediate() || a->type->isPointer()) return;
    bool swap = a->isImmediate() || a->size() < b->size() ||
                (a->size() == b->size() && record.dest() && b->sameLocation(record.dest(), 1));
    if (swap) record.swapOperands();
  });
}

bool applyIdentities(IcodeList& body) {
  bool changed = false;
  forEachRecord(body, [&](Icode& record) {
    if (!record.isExpr() || record.isIf() || !record.dest() || !record.src2()) return;
    auto& e = static_cast<IcodeExpr&>(record);
    const Operand* b = e.src2();
    uint16_t id = e.opcode(true);
    bool zero = isConstantValue(b, 0), one = isConstantValue(b, 1);
    if (!zero && !one) return;
    if ((zero && (id == op::Add || id == op::Sub || id == op::Or || id == op::Xor || id == op::Shl || id == op::Shr)) ||
        (one && (id == op::Mul || id == op::Div))) {
      becomeMove(e, e.takeSrc1());
      changed = true;
    } else if ((zero && (id == op::Mul || id == op::And)) || (one && id == op::Mod)) {
      // The result no longer depends on the first operand, as in x % 1, so that operand is dropped
      // and the zero takes the destination's type.
      becomeMove(e, zeroOf(e.dest()->type));
      changed = true;
    } else if (zero && (id == op::Div || id == op::Mod)) {
      // The division is reported but stays in the list unchanged.
      reportAt(record, 5270, 7002);
    }
  });
  // deleteSelfMoves stands first so that it runs even when changed is already true; "x = x + 0"
  // has just become "x = x".
  return deleteSelfMoves(body) || changed;
}

bool reduceStrength(IcodeList& body) {
  bool cpu186 = options().cpu186 != 0;
  bool changed = false;
  forEachRecord(body, [&](Icode& record) {
    if (!record.isExpr() || record.isIf() || !record.dest() || !record.src2() || record.isFloat()) return;
    auto& e = static_cast<IcodeExpr&>(record);
    uint16_t id = e.opcode(true);
    if (id != op::Mul && id != op::Div) return;
    if (!e.src1()->type->isInteger() || !e.src2()->isIntConst()) return;
    int64_t value = static_cast<const IntConst*>(e.src2())->value;
    // -1 as the value of a signed type: an unsigned long long of all ones
    // holds the same bits, but dividing by it is no negation.
    if (value == -1 && e.src2()->type->isSignedInteger()) {
      e.setOpcode(op::Minus);
      e.putOperand(2, nullptr);
      changed = true;
      return;
    }
    // Signed division rounds toward zero but an arithmetic right shift rounds down: -3 / 2 is -1,
    // while -3 >> 1 is -2. The test needs the signed bits from fixDeclarationsAndSignedness to be
    // in place.
    if (id == op::Div && (e.opcode() & op::SignedBit)) return;
    // For 8 a single bit is set and the shift count is 3; 0, 1 and negative values are left alone.
    if (value < 2 || !std::has_single_bit(static_cast<uint64_t>(value))) return;
    int shift = std::countr_zero(static_cast<uint64_t>(value));
    // Before the 80186 a shift by an immediate count other than 1 did not exist, so only shifts by
    // 1 or 2 are made there.
    if (!cpu186 && value != 2 && value != 4) return;
    e.setOpcode(id == op::Mul ? op::Shl : op::Shr);
    e.putOperand(2, std::make_unique<IntConst>(intType(), shift));
    changed = true;
  });
  return changed;
}

// Flags are only set here, never cleared, and they sit on the symbol, so one such operand marks
// the variable for all its uses.
void markAddressTaken(IcodeList& body) {
  forEachRecord(body, [](Icode& record) {
    for (OperandPtr* slot : operandSlots(record)) {
      const Operand* o = slot->get();
      if (o && o->isVar() && o->level == -1) o->symbol()->flags |= symflag::AddressTaken;
    }
  });
}

}  // namespace kcc::passes
