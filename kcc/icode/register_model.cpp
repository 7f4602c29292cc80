/*
 * Tells which registers a single record uses, as bit masks that liveness and the register
 * clean-ups combine. An operand's class, size and byte offset give the registers it names; the
 * record's kind and operation add those it uses behind its operands, and the read and written sets
 * are derived from that total. Where the exact registers are unknown the answer widens to `All` or
 * `Scratch`, which may block a rewrite but does not hide a use. `rename` makes no checks, so
 * `renameable` must have accepted the instruction first.
 */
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

// The high word matters for four-byte values: one in the `Count` class fills CX and BX. `Dx` has
// no second register, so its high word adds no bit.
constexpr ClassWords kWords[] = {
    {regclass::Accumulator, AX, DX}, {regclass::Count, CX, BX}, {regclass::Index, BX, ES},
    {regclass::Si, SI, ES},          {regclass::Di, DI, ES},    {regclass::Dx, DX, 0},
};

// One unknown marker replaces the whole set, whatever other bits came with it.
uint8_t helperBits(uint8_t bits) { return (bits & MachHelperCall::kUnknownRegisters) ? Scratch : bits; }

bool isFarStatic(const Operand* o) { return o && o->isVar() && o->level == 0 && liesInFarSegment(o->symbol()); }

}  // namespace

// Maps the bytes from `adjust` on to words. In the accumulator, size 4 at 0 covers words 0 and 1,
// AX and DX; size 2 at 2 is word 1, DX alone; size 1 at 1 is still word 0, AX. A size of zero or
// less counts as 2, and a word past the second gives `All`. A register used as an address yields 0
// here and is left to `named`.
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
    // Starts from `All` so that a class missing from the table stays at the widest answer; a known
    // class narrows it to its low word, the one holding the address.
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

// Gives 0 for a block without looking at the records inside, and for a goto even when it leaves
// the function with a result in AX or DX. Callers must handle both themselves, as `deadFrom` does.
uint8_t touched(const Icode& r) {
  if (r.isLabel() || r.isGoto() || r.isDef() || r.isBlock()) return 0;
  if (r.isAsmText()) return All;
  if (r.isMachFloat()) {
    auto& f = static_cast<const MachFloat&>(r);
    // Status and control words pass through AX; a far operand loads ES.
    return named(f.operand.get(), f.size, f.adjust) | Scratch;
  }
  if (r.isHelperCall()) {
    auto& h = static_cast<const MachHelperCall&>(r);
    return helperBits(h.reads) | helperBits(h.changes);
  }
  if (!r.isMach()) return Scratch;  // calls, switches, shift loops
  auto& m = static_cast<const MachInstr&>(r);
  uint8_t bits = named(m.operand1.get(), m.size1, m.adjust1) | named(m.operand2.get(), m.size2, m.adjust2);
  uint32_t id = m.op & op::IdMask;
  if (machineAttributes(id) & 0x100) bits |= AX | DX;  // multiply, divide, remainder
  if (id == 52) bits |= AX;                            // sahf reads AH
  // Widening or narrowing at a register may go through AX (cbw, cwd, xchg)
  // and writes the register's upper part.
  if (m.operand1 && m.operand2 && m.size1 != m.size2 && !m.operand2->isImmediate()) bits |= AX | DX;
  // The 8086 pushes whole words, so an operand of odd size is counted as passing through AX.
  if (id == op::Push && (m.size2 & 1)) bits |= AX;
  // ES is loaded for a far object through BX, or another register the
  // instruction does not name.
  if (isFarStatic(m.operand1.get()) || isFarStatic(m.operand2.get())) bits |= BX | CX | DX | DI | ES;
  return bits;
}

uint8_t callArguments(const Icode& r) {
  return r.isCall() ? static_cast<const IcodeCall&>(r).argumentRegisters : 0;
}

// Both low attribute bits are tested, so an operation with the second one set does not pass, even
// if the first is set too. `read` drops a destination and `overwritten` ends a value's life on
// this answer.
bool writesWithoutReading(uint32_t op) { return (machineAttributes(op & op::IdMask) & 0x3) == 1; }

bool usesFixedRegisters(uint32_t op) { return (machineAttributes(op & op::IdMask) & 0x100) != 0; }

// Implicit registers all count as read, even if the instruction merely changes them, which keeps
// their values live. "mov CX,AX" reads AX alone, "add CX,AX" reads both, and "mov [BX],AX" still
// reads BX because the address is needed.
uint8_t read(const Icode& r) {
  if (r.isHelperCall()) return helperBits(static_cast<const MachHelperCall&>(r).reads);
  if (!r.isMach()) return touched(r);
  auto& m = static_cast<const MachInstr&>(r);
  uint8_t explicitFirst = named(m.operand1.get(), m.size1, m.adjust1);
  uint8_t explicitSecond = named(m.operand2.get(), m.size2, m.adjust2);
  uint8_t implicit = touched(r) & ~(explicitFirst | explicitSecond);
  uint8_t first = explicitFirst;
  // A pure write of a register (mov, lea) does not read it.
  bool pureWrite = !m.isMachJump() && writesWithoutReading(m.op) && m.operand1 && m.operand1->isReg() &&
                   m.operand1->level == 0;
  if (pureWrite) first = 0;
  return first | explicitSecond | implicit;
}

// Reports just the registers whose old value is certainly gone. A byte write leaves the other half
// intact, so sizes below 2 give 0, as does a memory destination. Claiming too much here would let
// a live value be treated as dead.
uint8_t overwritten(const Icode& r) {
  if (!r.isMach() || r.isMachJump()) return 0;
  auto& m = static_cast<const MachInstr&>(r);
  if (!writesWithoutReading(m.op) || !m.operand1 || m.size1 < 2) return 0;
  return direct(m.operand1.get(), m.size1, m.adjust1);
}

uint8_t classBits(uint32_t regClass) {
  for (const ClassWords& w : kWords)
    if (w.regClass == regClass) return w.low | w.high;
  return All;
}

// Accepts an instruction that does not mention `from` at all, so a whole run can be tested record
// by record. Whether `into` is free over that run is for the caller to establish.
bool renameable(const MachInstr& m, uint8_t from, uint8_t into) {
  uint32_t fromClass = classOfBit(from);
  uint32_t id = m.op & op::IdMask;
  bool shift = id == op::Shl || id == op::Shr || id == 46;
  uint8_t explicitBits = 0;
  for (int n = 0; n < 2; ++n) {
    const Operand* o = n == 0 ? m.operand1.get() : m.operand2.get();
    int32_t size = n == 0 ? m.size1 : m.size2;
    int32_t adjust = n == 0 ? m.adjust1 : m.adjust2;
    uint8_t bits = named(o, size, adjust);
    explicitBits |= bits;
    if (!(bits & from)) continue;
    // `rename` swaps the class and nothing else, so `from` must be the operand's own low register.
    // BX as an address, or as the high word of a `Count` value, is refused.
    if (!o->isReg() || o->level != 0 || static_cast<const RegOperand*>(o)->regClass != fromClass) return false;
    if (adjust != 0 || size > 2) return false;
    if (size == 1 && (into & (SI | DI))) return false;  // no byte halves
    if (n == 1 && shift) return false;                  // the count must stay in CL
  }
  // A register used behind the operands has no operand to change, so the instruction would go on
  // using `from`.
  if (touched(m) & ~explicitBits & from) return false;
  if (usesFixedRegisters(m.op)) return false;
  // Widening and narrowing moves go through AX or BX.
  if (explicitBits & from) {
    if (m.operand1 && m.operand2 && m.size1 != m.size2 && into != AX && !(into == BX && m.size1 == 2 && m.size2 == 1))
      return false;
  }
  return true;
}

// Changes the class in place and keeps size, level and adjust. Both operands are handled, so "add
// AX,AX" becomes "add CX,CX" when AX is renamed to CX.
void rename(MachInstr& m, uint8_t from, uint8_t into) {
  uint32_t intoClass = classOfBit(into);
  if (m.operand1 && direct(m.operand1.get(), m.size1, m.adjust1) & from)
    static_cast<RegOperand*>(m.operand1.get())->regClass = intoClass;
  if (m.operand2 && direct(m.operand2.get(), m.size2, m.adjust2) & from)
    static_cast<RegOperand*>(m.operand2.get())->regClass = intoClass;
}

namespace {
constexpr uint32_t kCmp = 40, kPush = 43, kNothing = 44, kXchg = 45;
}  // namespace

// Lists the exceptions, so an operation not named here is taken to write its first operand.
bool writesFirstOperand(uint32_t op) {
  uint32_t id = op & op::IdMask;
  return id != kCmp && id != kPush && id != kNothing;
}

// Uses `direct` for the destination, so "mov [BX],AX" changes memory and reports no register.
// Registers used behind the operands count as written even for a compare or push, and an exchange
// writes both sides.
uint8_t written(const Icode& r) {
  if (!r.isMach()) return touched(r);
  if (r.isMachJump()) return 0;
  auto& m = static_cast<const MachInstr&>(r);
  uint8_t first = direct(m.operand1.get(), m.size1, m.adjust1);
  uint8_t second = direct(m.operand2.get(), m.size2, m.adjust2);
  uint8_t explicitBits = named(m.operand1.get(), m.size1, m.adjust1) | named(m.operand2.get(), m.size2, m.adjust2);
  uint8_t bits = touched(r) & ~explicitBits;
  if ((m.op & op::IdMask) == kXchg) return bits | first | second;
  return writesFirstOperand(m.op) ? bits | first : bits;
}

bool movesOntoItself(const Icode& r) {
  if (!r.isMach() || r.isMachJump()) return false;
  auto& m = static_cast<const MachInstr&>(r);
  if ((m.op & op::IdMask) != op::Assign || !m.operand1 || !m.operand2) return false;
  if (!m.operand1->isReg() || !m.operand2->isReg() || m.operand1->level != 0 || m.operand2->level != 0) return false;
  if (static_cast<const RegOperand*>(m.operand1.get())->regClass !=
      static_cast<const RegOperand*>(m.operand2.get())->regClass)
    return false;
  // With equal sizes the halves must match too: "mov AL,AH" has adjusts 0 and 1 and does real
  // work.
  if (m.size1 == m.size2) return m.adjust1 == m.adjust2;
  // Narrowing a register into its own low part changes nothing. Widening is kept, because it sets
  // the upper part.
  return m.size1 < m.size2 && m.adjust1 == 0 && m.adjust2 == 0;
}

// Expects exactly one bit; ES or a combination gives 0.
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
