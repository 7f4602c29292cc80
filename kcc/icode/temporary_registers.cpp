// Temporaries in registers: after the machine clean-ups, a compiler
// temporary of one or two bytes that only machine instructions name lives
// in its frame slot, stored and loaded around every use. Here each such
// temporary gets a register that nothing else touches from its first to its
// last use (CX, DX or BX; SI or DI when the function saves them anyway), so
// that its stores and loads become register moves and its slot goes.
//
// The lifetime of a temporary is the range of records from its first to its
// last mention in body order. The range is only taken when it is a straight
// run of machine instructions (jumps out of it allowed, no label inside):
// then, as for the selector's own scratch registers, no value in a register
// lives past a label, which the machine clean-ups rely on. Inside, a
// register must be untouched by every record, by name or by the work a
// record does behind its operands (the multiply and divide registers, the
// widening of a register, the loading of ES for a far object), and hold no
// value that is read after the range (a shift count loaded before it).
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "kcc/icode/function_flow.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/icode/optimizer_passes.h"
#include "kcc/icode/register_candidates.h"
#include "kcc/icode/register_model.h"

namespace kcc::passes {

namespace {

struct Use {
  size_t index;   // record position in body order
  OperandPtr* slot;
  int32_t size;   // access size
  int32_t adjust;
};

struct Temporary {
  Symbol* symbol;
  std::vector<Use> uses;
  bool usable = true;
  bool asPointer = false;  // named at level 1: the register must address memory
  bool byteAccess = false;
};

using Candidate = RegisterCandidate;


class Allocator {
 public:
  Allocator(IcodeFunc& function) : function_(function) {}

  bool run() {
    flatten(function_.items);
    collect();
    // Registers holding values across a range count as taken there.
    FunctionFlow flow(function_);
    if (!flow.valid() || flow.size() != records_.size()) return false;
    flow.solveRegisters();
    for (size_t i = 0; i < records_.size(); ++i) touched_[i] |= flow.liveIn(i) | flow.liveOut(i);
    bool changed = false;
    // In order of first use, so that each register's ranges are laid out
    // one after the other.
    std::vector<Temporary*> order;
    for (auto& [symbol, t] : temporaries_)
      if (t.usable && !t.uses.empty()) order.push_back(&t);
    std::sort(order.begin(), order.end(),
              [](const Temporary* a, const Temporary* b) { return a->uses.front().index < b->uses.front().index; });
    for (Temporary* t : order) changed |= assign(*t);
    return changed;
  }

 private:
  void flatten(IcodeList& list) {
    for (IcodePtr& r : list) {
      records_.push_back(r.get());
      if (IcodeList* inner = r->body()) flatten(*inner);
    }
  }

  void collect() {
    for (size_t i = 0; i < records_.size(); ++i) {
      Icode& r = *records_[i];
      touched_.push_back(regs::touched(r));
      bool machine = r.isMach();
      // A call through a temporary names it by its symbol: it stays in memory.
      if (r.isCall() && r.symbol() && r.symbol()->isTemporary())
        temporaries_.try_emplace(r.symbol(), Temporary{r.symbol(), {}}).first->second.usable = false;
      for (OperandPtr* slot : operandSlots(r)) {
        Operand* o = slot->get();
        if (!o || !o->isVar()) continue;
        Symbol* s = o->symbol();
        if (!s || !s->isTemporary() || s->isStatic()) continue;
        Temporary& t = temporaries_.try_emplace(s, Temporary{s, {}}).first->second;
        if (!machine) {
          t.usable = false;
          continue;
        }
        auto& m = static_cast<MachInstr&>(r);
        bool first = slot == &m.operand1;
        int32_t size = first ? m.size1 : m.size2;
        int32_t adjust = first ? m.adjust1 : m.adjust2;
        t.uses.push_back(Use{i, slot, size, adjust});
        if (!usableUse(*o, m, first, size, adjust)) t.usable = false;
        if (o->level == 1) t.asPointer = true;
        if (size == 1) t.byteAccess = true;
      }
    }
    for (auto& [symbol, t] : temporaries_) {
      int32_t own = symbol->type->size();
      if ((symbol->flags & symflag::AddressTaken) || symbol->type->isVolatile() || (own != 1 && own != 2))
        t.usable = false;
      for (const Use& u : t.uses)
        if (u.size > own) t.usable = false;
    }
  }

  static bool usableUse(const Operand& o, const MachInstr& m, bool first, int32_t size, int32_t adjust) {
    auto& v = static_cast<const VarOperand&>(o);
    if (v.offset != 0 || o.isBitField() || (o.flags & opflag::FloatPrepared)) return false;
    if (o.level < 0 || o.level > 1) return false;
    if (o.level == 1) return adjust == 0 && isNearPointerUse(o);
    // lea takes the address of its source.
    if (!first && (m.op & op::IdMask) == op::AddressOf) return false;
    return (size == 2 && adjust == 0) || (size == 1 && (adjust == 0 || adjust == 1));
  }

  static bool isNearPointerUse(const Operand& o) { return !isFarMemory(&o); }

  // Whether the range is a straight run of machine instructions.
  bool straightRun(size_t first, size_t last) const {
    for (size_t k = first; k <= last; ++k) {
      const Icode& r = *records_[k];
      if (!r.isMach() && !r.isDef() && !r.isBlock()) return false;
    }
    return true;
  }

  bool registerFree(const Candidate& c, size_t first, size_t last) const {
    for (size_t k = first; k <= last; ++k)
      if (touched_[k] & c.bit) return false;
    return true;
  }

  bool saved(const Candidate& c) const { return isFreeToUse(function_, c.bit); }

  bool assign(Temporary& t) {
    size_t first = t.uses.front().index, last = t.uses.back().index;
    if (!straightRun(first, last)) return false;
    for (size_t k = 0; k < kCandidatesWithoutAx; ++k) {
      const Candidate& c = kRegisterCandidates[k];
      if ((t.byteAccess && !c.bytes) || (t.asPointer && !c.address) || !saved(c)) continue;
      if (!registerFree(c, first, last)) continue;
      for (const Use& u : t.uses) {
        Operand* o = u.slot->get();
        auto reg = std::make_unique<RegOperand>(o->type, c.regClass);
        reg->level = o->level;
        *u.slot = std::move(reg);
      }
      for (size_t k = first; k <= last; ++k) touched_[k] |= c.bit;
      inRegisters_.insert(t.symbol);
      return true;
    }
    return false;
  }

  IcodeFunc& function_;
  std::vector<Icode*> records_;
  std::vector<uint8_t> touched_;
  std::map<Symbol*, Temporary, std::less<>> temporaries_;

 public:
  std::set<const Symbol*> inRegisters_;  // the temporaries given a register
};

}  // namespace

bool keepTemporariesInRegisters(IcodeFunc& function) {
  Allocator allocator(function);
  if (!allocator.run()) return false;
  // Their definitions go, and with them their frame slots.
  forEachList(function.items, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList&, IcodePtr& record, IcodeList&, size_t) {
      return !(record->isDef() && allocator.inRegisters_.count(record->symbol()));
    });
  });
  return true;
}

}  // namespace kcc::passes
