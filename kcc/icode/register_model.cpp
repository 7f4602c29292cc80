#include "kcc/icode/register_model.h"

#include "kcc/icode/machine_facts.h"
#include "kcc/icode/optimizer_passes.h"

namespace kcc::regs {

namespace {

// The two words of each class: low word, high word.
struct ClassWords {
  uint32_t regClass;
  uint8_t low, high;
};

constexpr ClassWords kWords[] = {
    {regclass::Accumulator, AX, DX}, {regclass::Count, CX, BX}, {regclass::Index, BX, ES},
    {regclass::Si, SI, ES},          {regclass::Di, DI, ES},    {regclass::Dx, DX, 0},
};

bool isFarStatic(const Operand* o) { return o && o->isVar() && o->level == 0 && liesInFarSegment(o->symbol()); }

}  // namespace

uint8_t direct(const Operand* o, int32_t size, int32_t adjust) {
  if (!o || !o->isReg() || o->level != 0) return 0;
  uint32_t c = static_cast<const RegOperand*>(o)->regClass;
  for (const ClassWords& w : kWords) {
    if (w.regClass != c) continue;
    uint8_t bits = 0;
    int32_t firstWord = adjust / 2, lastWord = (adjust + (size > 0 ? size : 2) - 1) / 2;
    for (int32_t word = firstWord; word <= lastWord; ++word) bits |= word == 0 ? w.low : word == 1 ? w.high : All;
    return bits;
  }
  return All;  // a class without a concrete register
}

uint8_t named(const Operand* o, int32_t size, int32_t adjust) {
  if (!o) return 0;
  uint8_t bits = direct(o, size, adjust);
  if (o->isReg() && o->level > 0) {
    auto* r = static_cast<const RegOperand*>(o);
    bits |= All;
    for (const ClassWords& w : kWords)
      if (w.regClass == r->regClass) bits = static_cast<uint8_t>((bits & ~All) | w.low);
    if (r->flags & opflag::PlusBx) bits |= BX;
    if (r->flags & opflag::PlusSi) bits |= SI;
    if (r->flags & opflag::PlusDi) bits |= DI;
  }
  if (isFarMemory(o)) bits |= ES;
  return bits;
}

uint8_t touched(const Icode& r) {
  if (r.isLabel() || r.isGoto() || r.isDef() || r.isBlock()) return 0;
  if (r.isAsmText()) return All;
  if (r.isMachFloat()) {
    auto& f = static_cast<const MachFloat&>(r);
    // Status and control words pass through AX; a far operand loads ES.
    return named(f.operand.get(), f.size, f.adjust) | Scratch;
  }
  if (!r.isMach()) return Scratch;  // calls, helper routines, switches, shift loops
  auto& m = static_cast<const MachInstr&>(r);
  uint8_t bits = named(m.operand1.get(), m.size1, m.adjust1) | named(m.operand2.get(), m.size2, m.adjust2);
  uint32_t id = m.op & op::IdMask;
  if (machineAttributes(id) & 0x100) bits |= AX | DX;  // multiply, divide, remainder
  if (id == 52) bits |= AX;                            // sahf reads AH
  // Widening or narrowing at a register may go through AX (cbw, cwd, xchg)
  // and writes the register's upper part.
  if (m.operand1 && m.operand2 && m.size1 != m.size2 && !m.operand2->isImmediate()) bits |= AX | DX;
  if (id == op::Push && (m.size2 & 1)) bits |= AX;
  // ES is loaded for a far object through BX, or another register the
  // instruction does not name.
  if (isFarStatic(m.operand1.get()) || isFarStatic(m.operand2.get())) bits |= BX | CX | DX | DI | ES;
  return bits;
}

uint32_t classOfBit(uint8_t bit) {
  switch (bit) {
    case AX: return regclass::Accumulator;
    case BX: return regclass::Index;
    case CX: return regclass::Count;
    case DX: return regclass::Dx;
    case SI: return regclass::Si;
    case DI: return regclass::Di;
    default: return 0;
  }
}

}  // namespace kcc::regs
