// The last steps of a function's schedule: definitions for temporaries that
// machine operands name, the final peephole and the numbering of records.
#include <set>

#include "kcc/icode/optimizer_passes.h"

namespace kcc::passes {

namespace {

// The machine operation ids of inc and dec.
constexpr uint32_t kInc = 41, kDec = 42;

}  // namespace

void defineTemporaries(IcodeFunc& function) {
  std::set<const Symbol*> defined;
  forEachRecord(function.items, [&](Icode& r) {
    if (r.isDef()) defined.insert(r.symbol());
  });
  std::vector<Symbol*> missing;
  auto note = [&](Symbol* s) {
    if (!s) return;
    s->flags |= symflag::MachineReferenced;
    if (s->isTemporary() && !s->isStatic() && defined.insert(s).second) missing.push_back(s);
  };
  forEachRecord(function.items, [&](Icode& r) {
    if (r.isMach() || r.isMachFloat()) {
      for (OperandPtr* slot : operandSlots(r)) {
        if (!*slot) continue;
        note((*slot)->symbol());
        if ((*slot)->isReg()) note(static_cast<RegOperand*>(slot->get())->base);
      }
    } else if (r.isCall()) {
      note(r.symbol());
    }
  });
  if (missing.empty()) return;
  IcodeList definitions;
  for (Symbol* s : missing) {
    auto def = std::make_unique<IcodeDef>(s);
    def->line = function.line;
    definitions.push_back(std::move(def));
  }
  size_t at = skipDefinitions(function.items);
  function.items.insert(function.items.begin() + static_cast<std::ptrdiff_t>(at),
                        std::make_move_iterator(definitions.begin()), std::make_move_iterator(definitions.end()));
}

namespace {

// A conditional jump on the flags the instruction before it left.
bool jumpsOnFlags(const Icode* r) { return r && r->isMachJump() && !static_cast<const MachJump*>(r)->operand1; }

// "mov reg,0" as "xor reg,reg", "add/sub x,1" as inc/dec; neither where
// the next record jumps on the flags (xor changes them, inc and dec keep
// the carry).
void peepholeAt(Icode& r, const Icode* next) {
  if (!r.isMach() || r.isMachJump() || jumpsOnFlags(next)) return;
  auto& m = static_cast<MachInstr&>(r);
  if (m.op & op::KeepFlags) return;
  uint32_t id = m.op & op::IdMask;
  const Operand* a = m.operand1.get();
  const Operand* b = m.operand2.get();
  if (!a || !b) return;
  if (id == op::Assign && a->isRegisterDirect() && isIntValue(b, 0)) {
    m.op = op::Xor;
    m.operand2 = m.operand1->clone();
    m.size2 = m.size1;
    m.adjust2 = m.adjust1;
    return;
  }
  if ((id == op::Add || id == op::Sub) && isIntValue(b, 1)) {
    bool farPointer = m.size1 == 4 && a->type->isPointer();
    if (m.size1 > 2 && !farPointer) return;
    m.op = id == op::Add ? kInc : kDec;
    m.operand2.reset();
    m.size2 = 0;
    if (farPointer) m.size1 = 2;
  }
}

}  // namespace

void peephole(IcodeList& body) {
  forEachList(body, [](IcodeList& list) {
    for (size_t i = 0; i < list.size(); ++i) peepholeAt(*list[i], i + 1 < list.size() ? list[i + 1].get() : nullptr);
  });
}

void numberRecords(IcodeList& body) {
  // The counter outlives the call, so numbering continues from one body to the next.
  static int32_t next = 1;
  forEachRecord(body, [](Icode& r) { r.seq = next++; });
}

}  // namespace kcc::passes
