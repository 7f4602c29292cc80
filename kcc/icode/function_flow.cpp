/*
 * Lays the nested body out as one indexed list, links each record to the records that can run
 * after it, and solves register liveness backwards over those links until nothing changes. The
 * constructor flattens and links. The successor lists are complete only when linking succeeded, so
 * valid() has to hold before solveRegisters() runs, and that has to run before the live sets are
 * read. registerEffect supplies the use and kill masks, one bit per register, that the solver
 * combines.
 */
#include "kcc/icode/function_flow.h"

#include <unordered_map>

#include "kcc/icode/register_model.h"

namespace kcc::passes {

void registerEffect(const Icode& r, uint8_t& use, uint8_t& kill) {
  use = kill = 0;
  if (r.isLabel() || r.isGoto() || r.isDef() || r.isBlock()) return;
  if (r.isCall()) {
    use = regs::callArguments(r);
    kill = static_cast<uint8_t>(regs::Scratch & ~use);
    return;
  }
  if (r.isHelperCall()) {
    use = regs::read(r);
    kill = static_cast<uint8_t>(regs::touched(r) & ~use);
    return;
  }
  // A floating-point record counts as reading AX as well as the registers its operand names. Its
  // kill mask stays 0, so nothing live after it is taken for dead before it.
  if (r.isMachFloat()) {
    auto& f = static_cast<const MachFloat&>(r);
    use = regs::named(f.operand.get(), f.size, f.adjust) | regs::AX;
    return;
  }
  use = regs::read(r);
  kill = static_cast<uint8_t>(regs::overwritten(r) & ~use);
}

namespace {

// "mov al,X" followed by the widening of AL into AX ("cbw", "mov ah,0"):
// together they replace all of AX, whose earlier value is dead before the
// pair. The register's bit, or 0.
uint8_t byteLoadThenWidening(const Icode& load, const Icode& widen) {
  if (!load.isMach() || load.isMachJump() || !widen.isMach() || widen.isMachJump()) return 0;
  auto& l = static_cast<const MachInstr&>(load);
  auto& w = static_cast<const MachInstr&>(widen);
  if (!regs::writesWithoutReading(l.op) || l.size1 != 1 || l.adjust1 != 0 || !l.operand1) return 0;
  if ((w.op & op::IdMask) != op::Assign || w.size1 != 2 || w.size2 != 1 || w.adjust1 || w.adjust2 || !w.operand1 ||
      !w.operand2)
    return 0;
  // The load's target, the widened word and the widening's source must all be the same register;
  // loading AL and then widening BL proves nothing about AX.
  uint8_t bit = regs::direct(l.operand1.get(), 1, 0);
  if (!bit || bit != regs::direct(w.operand1.get(), 2, 0) || bit != regs::direct(w.operand2.get(), 1, 0)) return 0;
  return bit;
}

}  // namespace

FunctionFlow::FunctionFlow(IcodeFunc& function) {
  flatten(function.items);
  valid_ = linkJumps();
}

void FunctionFlow::flatten(IcodeList& list) {
  for (IcodePtr& r : list) {
    records_.push_back(r.get());
    if (IcodeList* inner = r->body()) flatten(*inner);
  }
}

namespace {

template <typename To>
bool tableTargets(size_t from, const Operand* table, To& to) {
  if (!table || !table->symbol() || !table->symbol()->value) return false;
  const Operand* value = table->symbol()->value;
  if (!value->isList()) return false;
  for (const OperandPtr& item : static_cast<const ListOperand*>(value)->items) {
    // Entries that are not label addresses are skipped, but one label missing from the body makes
    // the whole graph invalid.
    if (!item->isLabelAddress()) continue;
    if (!to(from, static_cast<const LabelAddress*>(item.get())->label)) return false;
  }
  return true;
}

}  // namespace

bool FunctionFlow::linkJumps() {
  std::unordered_map<const Icode*, size_t> position;
  for (size_t i = 0; i < records_.size(); ++i) {
    const Icode& r = *records_[i];
    if (r.isLabel()) position[&r] = i;
    // Inline assembler may jump anywhere; records not lowered to machine
    // code have semantics of their own.
    if (r.isAsmText() || r.isGotoStmt() || r.isExpr()) return false;
  }
  // Successors are linked in a second pass because a forward jump needs the position of a label
  // that comes later.
  successors_.assign(records_.size(), {});
  auto to = [&](size_t from, const IcodeLabel* label) {
    auto at = position.find(label);
    if (at == position.end()) return false;
    successors_[from].push_back(at->second);
    return true;
  };
  for (size_t i = 0; i < records_.size(); ++i) {
    const Icode& r = *records_[i];
    if (r.isGoto() || r.isMachJump()) {
      if (!to(i, r.jumpTarget())) return false;
    } else if (r.isSwitch()) {
      auto& s = static_cast<const IcodeSwitch&>(r);
      if (s.defaultLabel && !to(i, s.defaultLabel)) return false;
      if (!tableTargets(i, s.table.get(), to)) return false;
    }
    // A switch gets the next record as a successor too; an extra edge can only make more registers
    // live, not fewer.
    if (!r.isGoto() && i + 1 < records_.size()) successors_[i].push_back(i + 1);
  }
  return true;
}

uint8_t FunctionFlow::liveOut(size_t i) const {
  // A record with no successors leaves the function, so the result registers count as read there.
  uint8_t out = successors_[i].empty() ? (regs::AX | regs::DX) : 0;
  for (size_t s : successors_[i]) out |= liveIn_[s];
  return out;
}

void FunctionFlow::solveRegisters() {
  size_t n = records_.size();
  std::vector<uint8_t> use(n), kill(n);
  for (size_t i = 0; i < n; ++i) registerEffect(*records_[i], use[i], kill[i]);
  for (size_t i = 0; i + 1 < n; ++i) {
    uint8_t whole = byteLoadThenWidening(*records_[i], *records_[i + 1]);
    // If the load itself reads the register, as an address for instance, the earlier value is
    // still needed and the pair kills nothing more.
    if (!(use[i] & whole)) kill[i] |= whole;
  }
  liveIn_.assign(n, 0);
  for (bool changed = true; changed;) {
    changed = false;
    // Walking from the end carries liveness through straight code in one sweep; backward jumps
    // need further rounds. The sets start empty and only grow, so the loop ends.
    for (size_t i = n; i-- > 0;) {
      uint8_t value = use[i] | (liveOut(i) & ~kill[i]);
      if (value != liveIn_[i]) {
        liveIn_[i] = value;
        changed = true;
      }
    }
  }
}

}  // namespace kcc::passes
