// SI and DI are saved by the function that uses them, at a push and a pop
// each per call. After register allocation, a value kept in SI (or DI) moves
// to BX, CX or DX when that register is free wherever SI is live or used:
// no call in between, no other value in it, and every instruction naming SI
// can name the other register instead (an address [si+d] only as [bx+d]).
// When SI is given up and DI kept, DI's value moves into SI, so that the
// function saves one register.
#include <vector>

#include "kcc/icode/function_flow.h"
#include "kcc/icode/optimizer_passes.h"
#include "kcc/icode/register_model.h"

namespace kcc::passes {

namespace {

constexpr uint8_t kAddressFlags = opflag::PlusBx | opflag::PlusSi | opflag::PlusDi;

// How an operand names the register `from`: not at all, directly as a word,
// as a plain address register ([si], [si+d], [S+si]), or otherwise.
enum class Naming { None, Direct, Address, Other };

Naming naming(const Operand* o, int32_t size, int32_t adjust, uint8_t from) {
  if (!o || !(regs::named(o, size, adjust) & from)) return Naming::None;
  if (!o->isReg()) return Naming::Other;
  auto* r = static_cast<const RegOperand*>(o);
  if (r->regClass != regs::classOfBit(from)) return Naming::Other;
  if (r->level == 0 && size == 2 && adjust == 0 && !r->base) return Naming::Direct;
  if (r->level == 1 && !(r->flags & kAddressFlags)) return Naming::Address;
  return Naming::Other;
}

class SavedRegisterRelease {
 public:
  explicit SavedRegisterRelease(IcodeFunc& function) : function_(function), flow_(function) {}

  void run() {
    if (!flow_.valid() || function_.savedRegCount == 0) return;
    for (size_t i = 0; i < flow_.size(); ++i)
      if (flow_.record(i).isAsmText() || flow_.record(i).isSpecial()) return;
    flow_.solveRegisters();
    bool diFree = function_.savedRegCount > 1 && release(regs::DI);
    bool siFree = release(regs::SI);
    if (diFree) function_.diVarName.clear();
    if (siFree) function_.siVarName.clear();
    if (siFree && diFree) {
      function_.savedRegCount = 0;
    } else if (diFree || function_.savedRegCount == 1) {
      function_.savedRegCount = siFree ? 0 : 1;
    } else if (siFree && moveInto(regs::DI, regs::SI)) {
      function_.siVarName = function_.diVarName;
      function_.diVarName.clear();
      function_.savedRegCount = 1;
    }
  }

 private:
  // Moves what the register holds into a free scratch register.
  bool release(uint8_t reg) {
    bool addressed = false, used = false;
    for (size_t i = 0; i < flow_.size(); ++i) {
      if (!(regs::touched(flow_.record(i)) & reg)) continue;
      used = true;
      if (!renameable(i, reg, regs::BX, addressed)) return false;
    }
    if (!used) return true;
    for (uint8_t into : {regs::BX, regs::CX, regs::DX}) {
      if (addressed && into != regs::BX) continue;
      if (!freeWhereUsed(reg, into)) continue;
      bool ignored = false;
      bool all = true;
      for (size_t i = 0; i < flow_.size() && all; ++i)
        if (regs::touched(flow_.record(i)) & reg) all = renameable(i, reg, into, ignored);
      if (!all || !moveInto(reg, into)) continue;
      flow_.solveRegisters();  // the liveness of `into` grew
      return true;
    }
    return false;
  }

  // Whether `into` is neither used nor holding a value wherever `reg` is
  // live or used.
  bool freeWhereUsed(uint8_t reg, uint8_t into) const {
    for (size_t i = 0; i < flow_.size(); ++i) {
      uint8_t live = flow_.liveIn(i) | flow_.liveOut(i);
      bool needed = (live | regs::touched(flow_.record(i))) & reg;
      if (needed && ((live | regs::touched(flow_.record(i))) & into)) return false;
    }
    return true;
  }

  // Whether record i's mentions of `reg` can all become `into`; notes an
  // address use.
  bool renameable(size_t i, uint8_t reg, uint8_t into, bool& addressed) const {
    const Icode& r = flow_.record(i);
    if (!r.isMach()) return false;
    auto& m = static_cast<const MachInstr&>(r);
    uint8_t explicitBits = regs::named(m.operand1.get(), m.size1, m.adjust1) |
                           regs::named(m.operand2.get(), m.size2, m.adjust2);
    if (regs::touched(m) & ~explicitBits & reg) return false;
    bool direct = false;
    for (int n = 0; n < 2; ++n) {
      Naming k = n == 0 ? naming(m.operand1.get(), m.size1, m.adjust1, reg)
                        : naming(m.operand2.get(), m.size2, m.adjust2, reg);
      if (k == Naming::Other) return false;
      if (k == Naming::Address) {
        addressed = true;
        if (!(into & (regs::BX | regs::SI | regs::DI))) return false;
      }
      direct = direct || k == Naming::Direct;
    }
    if (direct && (regs::usesFixedRegisters(m.op) || (m.operand2 && m.size1 != m.size2))) return false;
    return true;
  }

  bool moveInto(uint8_t reg, uint8_t into) {
    bool ignored = false;
    for (size_t i = 0; i < flow_.size(); ++i)
      if ((regs::touched(flow_.record(i)) & reg) && !renameable(i, reg, into, ignored)) return false;
    uint32_t fromClass = regs::classOfBit(reg), intoClass = regs::classOfBit(into);
    for (size_t i = 0; i < flow_.size(); ++i) {
      Icode& r = flow_.record(i);
      if (!(regs::touched(r) & reg)) continue;
      auto& m = static_cast<MachInstr&>(r);
      for (OperandPtr* slot : {&m.operand1, &m.operand2}) {
        if (!*slot || !(*slot)->isReg()) continue;
        auto* o = static_cast<RegOperand*>(slot->get());
        if (o->regClass == fromClass) o->regClass = intoClass;
      }
    }
    return true;
  }

  IcodeFunc& function_;
  FunctionFlow flow_;
};

}  // namespace

void releaseSavedRegisters(IcodeFunc& function) { SavedRegisterRelease(function).run(); }

}  // namespace kcc::passes
