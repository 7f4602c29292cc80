// Clean-ups of register moves between AX, BX, CX and DX, after the
// temporaries moved into registers: a value computed in one register and
// then copied into another is computed in the other (the copy goes); an
// immediate loaded into a register that an operation then combines with
// another value is given to the operation instead (so that an address can
// fold into a memory operand); "mov A,X; op A,B; mov B,A" becomes "op B,X".
// Each rewrite looks at a straight run of machine instructions; no value in
// a scratch register lives past a label.
#include "kcc/icode/machine_facts.h"
#include "kcc/icode/optimizer_passes.h"
#include "kcc/icode/register_model.h"

namespace kcc::passes {

namespace {

MachInstr* plainMach(Icode* r) { return r && r->isMach() && !r->isMachJump() ? static_cast<MachInstr*>(r) : nullptr; }

uint32_t idOf(const MachInstr& m) { return m.op & op::IdMask; }
using regs::writesWithoutReading;
bool isCommutative(uint32_t id) { return id == op::Add || id == op::And || id == op::Or || id == op::Xor; }
bool isSingle(uint8_t bits) { return bits && !(bits & (bits - 1)); }

// The single register a register operand used directly names, or 0.
uint8_t registerOf(const Operand* o, int32_t size, int32_t adjust) {
  uint8_t bits = regs::direct(o, size, adjust);
  return isSingle(bits) && (bits & (regs::AX | regs::BX | regs::CX | regs::DX)) ? bits : 0;
}

// Whether the registers are dead from rest[from] on: overwritten before
// anything reads them, or the straight run ends first.
bool deadFrom(IcodeList& rest, size_t from, uint8_t bits, const OptimizerContext& context) {
  for (size_t k = from; k < rest.size() && bits; ++k) {
    if (!rest[k] || rest[k]->isDef()) continue;
    Icode& r = *rest[k];
    // A block's records may read them (temporaries live into blocks).
    if (r.isBlock()) return false;
    // Where the straight run ends (or may leave), only registers holding
    // variables across labels are still read.
    if ((!r.isMach() || r.isMachJump()) && (bits & context.longLivedRegisters)) return false;
    if (!r.isMach()) {
      if (r.isSwitch() || r.isHelperCall() || r.isSpecial() || r.isMachFloat() || r.isAsmText()) return false;
      if (regs::callArguments(r) & bits) return false;
      if (r.isGoto() && r.jumpTarget() == context.returnLabel && (bits & (regs::AX | regs::DX))) return false;
      return true;
    }
    if (regs::read(r) & bits) return false;
    bits &= static_cast<uint8_t>(~regs::overwritten(r));
  }
  return true;
}

// "mov D,S": the value is computed in D from its producer on, and the copy
// goes, when S is dead after it and D is not touched on the way.
bool coalesceCopy(IcodeList& kept, IcodePtr& current, IcodeList& rest, size_t i, const OptimizerContext& context) {
  MachInstr* move = plainMach(current.get());
  if (!move || idOf(*move) != op::Assign || move->size1 != move->size2 || move->size1 > 2) return false;
  uint8_t d = registerOf(move->operand1.get(), move->size1, move->adjust1);
  uint8_t s = registerOf(move->operand2.get(), move->size2, move->adjust2);
  if (!d || !s || d == s) return false;
  size_t producer = kept.size();
  for (size_t k = kept.size(); k-- > 0;) {
    MachInstr* m = plainMach(kept[k].get());
    if (!m) return false;
    bool writesS = writesWithoutReading(idOf(*m)) && m->size1 == move->size2 &&
                   registerOf(m->operand1.get(), m->size1, m->adjust1) == s &&
                   !(regs::named(m->operand2.get(), m->size2, m->adjust2) & s);
    if (writesS) {
      if (!regs::renameable(*m, s, d)) return false;
      producer = k;
      break;
    }
    if (regs::touched(*m) & d) return false;
    if ((regs::touched(*m) & s) && !regs::renameable(*m, s, d)) return false;
  }
  if (producer == kept.size()) return false;
  if (!deadFrom(rest, i + 1, s, context)) return false;
  for (size_t k = producer; k < kept.size(); ++k) regs::rename(static_cast<MachInstr&>(*kept[k]), s, d);
  return true;
}

// "mov R,I; op R,S" with I an immediate becomes "mov R,S; op R,I".
bool immediateLast(IcodeList& kept, IcodePtr& current) {
  MachInstr* opr = plainMach(current.get());
  MachInstr* load = kept.empty() ? nullptr : plainMach(kept.back().get());
  if (!opr || !load || !isCommutative(idOf(*opr)) || idOf(*load) != op::Assign) return false;
  if (opr->size1 > 2 || opr->size1 != opr->size2 || load->size1 != opr->size1 || load->size2 != load->size1) return false;
  uint8_t r = registerOf(opr->operand1.get(), opr->size1, opr->adjust1);
  if (!r || registerOf(load->operand1.get(), load->size1, load->adjust1) != r || opr->adjust2 != 0) return false;
  if (!load->operand2 || !load->operand2->isImmediate() || opr->operand2->isImmediate()) return false;
  if (regs::named(opr->operand2.get(), opr->size2, opr->adjust2) & r) return false;
  std::swap(load->operand2, opr->operand2);
  std::swap(load->adjust2, opr->adjust2);
  return true;
}

// "mov A,X; op A,B; mov B,A" with A dead after becomes "op B,X".
bool foldCopyBack(IcodeList& kept, IcodePtr& current, IcodeList& rest, size_t i, const OptimizerContext& context) {
  MachInstr* move = plainMach(current.get());
  size_t n = kept.size();
  if (!move || n < 2 || idOf(*move) != op::Assign || move->size1 != move->size2 || move->size1 > 2) return false;
  MachInstr* load = plainMach(kept[n - 2].get());
  MachInstr* opr = plainMach(kept[n - 1].get());
  if (!load || !opr || idOf(*load) != op::Assign || !isCommutative(idOf(*opr))) return false;
  uint8_t b = registerOf(move->operand1.get(), move->size1, move->adjust1);
  uint8_t a = registerOf(move->operand2.get(), move->size2, move->adjust2);
  if (!a || !b || a == b) return false;
  if (registerOf(load->operand1.get(), load->size1, load->adjust1) != a || load->size2 != load->size1) return false;
  if (registerOf(opr->operand1.get(), opr->size1, opr->adjust1) != a ||
      registerOf(opr->operand2.get(), opr->size2, opr->adjust2) != b)
    return false;
  if (load->size1 != move->size1 || opr->size1 != move->size1) return false;
  if (regs::named(load->operand2.get(), load->size2, load->adjust2) & a) return false;
  if (regs::touched(*load) & ~(regs::named(load->operand1.get(), load->size1, load->adjust1) |
                               regs::named(load->operand2.get(), load->size2, load->adjust2)))
    return false;
  if (!deadFrom(rest, i + 1, a, context)) return false;
  // op B,X
  opr->operand1 = move->operand1->clone();
  opr->operand2 = std::move(load->operand2);
  opr->size2 = load->size2;
  opr->adjust2 = load->adjust2;
  kept.erase(kept.end() - 2);
  return true;
}

}  // namespace

bool registerCleanups(IcodeList& body, const OptimizerContext& context) {
  bool changed = false;
  forEachList(body, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& current, IcodeList& rest, size_t i) {
      if (foldCopyBack(kept, current, rest, i, context) || coalesceCopy(kept, current, rest, i, context)) {
        changed = true;
        return false;
      }
      if (immediateLast(kept, current)) changed = true;
      return true;
    });
  });
  return changed;
}

}  // namespace kcc::passes
