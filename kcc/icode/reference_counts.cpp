// Reference counts of variables and labels, and the small operand tests the
// passes share.
#include "kcc/icode/optimizer_passes.h"

namespace kcc {

// Hands out the addresses of the record's own operand pointers, so a caller can replace an operand
// in place or compare a slot with `&m.operand1` to learn which side it is on. A slot may lead to a
// null operand, so test `get()` first. Kinds not handled here give an empty set.
OperandSlots operandSlots(Icode& record) {
  OperandSlots s;
  if (record.isExpr()) {
    auto& e = static_cast<IcodeExpr&>(record);
    for (int i = 0; i < 3; ++i) s.slot[s.count++] = &e.operandSlot(i);
  } else if (record.isMach()) {
    auto& m = static_cast<MachInstr&>(record);
    s.slot[s.count++] = &m.operand1;
    s.slot[s.count++] = &m.operand2;
  } else if (record.isMachFloat()) {
    s.slot[s.count++] = &static_cast<MachFloat&>(record).operand;
  } else if (record.isSwitch()) {
    s.slot[s.count++] = &static_cast<IcodeSwitch&>(record).selector;
  }
  return s;
}

// Returns `list.size()` when nothing but definitions remains, so compare the result with the size
// before indexing.
size_t skipDefinitions(const IcodeList& list, size_t from) {
  while (from < list.size() && list[from]->isDef()) ++from;
  return from;
}

}  // namespace kcc

namespace kcc::passes {

bool isCounted(const Symbol* symbol, const OptimizerContext& context) {
  if (!symbol || symbol->isStatic()) return false;
  return symbol->isTemporary() || context.has(optbit::AllAutomaticCounted);
}

void ReferenceCounts::count(IcodeList& body, const OptimizerContext& context) {
  // Clears just the entries the previous run raised, so the cost follows the symbols used and not
  // the size of the table.
  for (uint32_t id : touched_) counts_[id] = 0;
  touched_.clear();
  auto add = [&](const Symbol* symbol) {
    if (symbol->id >= counts_.size()) counts_.resize(symbol->id + 256, 0);
    // The id is recorded on its first mention alone, which keeps `touched_` free of duplicates.
    if (counts_[symbol->id]++ == 0) touched_.push_back(symbol->id);
  };
  forEachRecord(body, [&](Icode& record) {
    for (OperandPtr* slot : operandSlots(record)) {
      const Operand* o = slot->get();
      if (o && o->isVar() && isCounted(o->symbol(), context)) add(o->symbol());
    }
    // A call through a pointer held in a temporary reads it.
    if (record.isCall() && isCounted(record.symbol(), context)) add(record.symbol());
  });
}

namespace {

// Descends through nested lists, as a table's entries may sit below the top level. The operand
// sees its label as const, but the count belongs to the label, hence the cast.
void countTableLabels(const Operand* value) {
  if (!value) return;
  if (value->isLabelAddress()) {
    ++const_cast<IcodeLabel*>(static_cast<const LabelAddress*>(value)->label)->refCount;
  } else if (value->isList()) {
    for (const OperandPtr& item : static_cast<const ListOperand*>(value)->items) countTableLabels(item.get());
  }
}

}  // namespace

// All counts are zeroed in a pass of their own: with a single pass, a forward jump would raise its
// label's count and the label, met later, would wipe it.
void countLabels(IcodeList& body) {
  forEachRecord(body, [](Icode& record) {
    if (record.isLabel()) static_cast<IcodeLabel&>(record).refCount = 0;
  });
  forEachRecord(body, [](Icode& record) {
    if (IcodeLabel* target = record.jumpTarget()) ++target->refCount;
    // Jump-table entries name their case labels.
    if (record.isDef() && record.symbol()->isStatic()) countTableLabels(record.symbol()->value);
  });
}

bool isTemporaryValue(const Operand* o) {
  return o && o->isVar() && o->level == 0 && o->symbol()->isTemporary() && !o->symbol()->isStatic();
}

// The counts cover writes as well as reads, so 2 stands for one record that sets the temporary and
// one that uses it. Set once and read twice gives 3 and is refused.
bool isSingleUseTemporary(const Operand* o, const ReferenceCounts& counts) {
  return isTemporaryValue(o) && !(o->flags & opflag::FloatPrepared) && counts.of(o) == 2;
}

// Two null operands do not count as the same. Bit-fields must also agree in shift and mask, since
// different fields can share one location.
bool sameOperand(const Operand* a, const Operand* b) {
  if (!a || !b) return false;
  if (a->isBitField() != b->isBitField()) return false;
  if (a->isBitField()) {
    auto* x = static_cast<const BitFieldOperand*>(a);
    auto* y = static_cast<const BitFieldOperand*>(b);
    if (x->shift != y->shift || x->mask != y->mask) return false;
  }
  return a->sameLocation(b, 0);
}

bool sameStorage(const Operand* a, const Operand* b) { return a && b && a->sameLocation(b, 2); }

bool isIntValue(const Operand* o, int64_t value) {
  return o && o->isIntConst() && static_cast<const IntConst*>(o)->value == value;
}

}  // namespace kcc::passes
