// Registers for the whole function: after every clean-up, the automatic
// variables and compiler temporaries still in the frame (one or two bytes,
// named only by machine instructions, their address never taken) get a
// register over their live range, across labels and loops, where nothing
// else touches it: CX, DX, BX, SI or DI when the function saves them anyway
// and holds nothing in them, or AX. The stores and loads of the variable
// become register moves, and its frame slot goes. A register the variable
// is copied to or from is tried first: where the copy ends the other
// value's life the two share the register and the copy goes.
//
// Live ranges come from a backward data-flow over the records in body
// order: a record's successors are the next record and its jump targets
// (the labels of a jump table too). A variable is live at a record when
// some path from there reads it before writing it in full; so is a
// register, which the code already holds values in. The variable may have
// a register when, at every record where the variable is live (or that
// names it), the register holds no live value and the record does not
// touch it, by name or by the work it does behind its operands (calls and
// helper routines touch every scratch register). Variables are placed by
// weight, their mentions counted more inside loops.
//
// The registers given stay live across labels, which the clean-ups that run
// afterwards must know: they are recorded in the optimizer context.
#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <unordered_map>
#include <vector>

#include "kcc/icode/function_flow.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/icode/optimizer_passes.h"
#include "kcc/icode/register_candidates.h"
#include "kcc/icode/register_model.h"

namespace kcc::passes {

namespace {

// Functions with more records than this keep their variables in the frame
// (the data-flow is quadratic in the worst case).
constexpr size_t kMaxRecords = 20000;
// Variables whose liveness is solved together (bits per record).
constexpr size_t kBatch = 256;

struct Mention {
  size_t index;  // record position in body order
  OperandPtr* slot;
  int32_t size;
  int32_t adjust;
  bool kills;  // a write of the whole variable that does not read it
  // A copy between the variable and one register ("mov R,v" or "mov v,R"),
  // of the variable's whole size: the register's bit, or 0.
  uint8_t copyPartner = 0;
  bool intoRegister = false;  // "mov R,v"
  bool liveAfter = false;     // the variable is live after the record
  bool writes = false;        // the record may change the variable
};

struct Variable {
  Symbol* symbol = nullptr;
  std::vector<Mention> mentions;
  bool usable = true;
  bool asPointer = false;
  bool byteAccess = false;
  double weight = 0;
  // Record ranges [first, last] where the variable is live or named.
  std::vector<std::pair<size_t, size_t>> ranges;
};

using Candidate = RegisterCandidate;


using Bits = std::vector<uint64_t>;

class FunctionAllocator {
 public:
  explicit FunctionAllocator(IcodeFunc& function) : function_(function), flow_(function) {}

  // The registers given to variables (0: none).
  uint8_t run() {
    if (!flow_.valid() || flow_.size() == 0 || flow_.size() > kMaxRecords) return 0;
    collect();
    markBusyRegisters();
    std::vector<Variable*> chosen;
    for (auto& [symbol, v] : variables_)
      if (v.usable && !v.mentions.empty()) chosen.push_back(&v);
    if (chosen.empty()) return 0;
    std::sort(chosen.begin(), chosen.end(),
              [](const Variable* a, const Variable* b) { return a->symbol->id < b->symbol->id; });
    size_t symbols = chosen.size();
    for (size_t first = 0; first < symbols; first += kBatch)
      solveLiveness(chosen, first, std::min(symbols, first + kBatch));
    for (Variable& web : webs_) chosen.push_back(&web);
    weigh(chosen);
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Variable* a, const Variable* b) { return a->weight > b->weight; });
    uint8_t given = 0;
    std::unordered_map<const Symbol*, int> missing;  // webs of the symbol left in memory
    for (Variable* v : chosen) {
      uint8_t bit = assign(*v);
      given |= bit;
      if (!bit) ++missing[v->symbol];
    }
    for (Variable* v : chosen)
      if (!missing.count(v->symbol) && v->symbol) inRegisters_.insert(v->symbol);
    return given;
  }

  const std::set<const Symbol*>& inRegisters() const { return inRegisters_; }

 private:
  void collect() {
    touched_.reserve(flow_.size());
    for (size_t i = 0; i < flow_.size(); ++i) {
      Icode& r = flow_.record(i);
      touched_.push_back(regs::touched(r));
      if (r.isCall() && r.symbol()) exclude(r.symbol());
      for (OperandPtr* slot : operandSlots(r)) {
        Operand* o = slot->get();
        if (!o) continue;
        if (o->isReg() && static_cast<RegOperand*>(o)->base) exclude(static_cast<RegOperand*>(o)->base);
        if (!o->isVar()) continue;
        Symbol* s = o->symbol();
        if (!s || s->isStatic()) continue;
        Variable& v = variable(s);
        if (!r.isMach()) {
          v.usable = false;
          continue;
        }
        auto& m = static_cast<MachInstr&>(r);
        bool first = slot == &m.operand1;
        int32_t size = first ? m.size1 : m.size2;
        int32_t adjust = first ? m.adjust1 : m.adjust2;
        if (!usableMention(*o, m, first, size, adjust)) v.usable = false;
        bool kills = first && o->level == 0 && !m.isMachJump() && regs::writesWithoutReading(m.op) && adjust == 0 &&
                     size == s->type->size();
        Mention mention{i, slot, size, adjust, kills};
        mention.writes = first && !m.isMachJump() && regs::writesFirstOperand(m.op);
        if ((m.op & op::IdMask) == 45) mention.writes = true;  // xchg
        copyBetween(m, first, size, adjust, mention);
        v.mentions.push_back(mention);
        if (o->level == 1) v.asPointer = true;
        if (size == 1) v.byteAccess = true;
      }
    }
    for (auto& [symbol, v] : variables_)
      if (!eligible(*symbol)) v.usable = false;
  }

  // busy_[k]: the registers record k touches or that hold a live value on
  // its entry or exit.
  void markBusyRegisters() {
    flow_.solveRegisters();
    busy_.resize(flow_.size());
    assigned_.assign(flow_.size(), 0);
    for (size_t i = 0; i < flow_.size(); ++i) busy_[i] = touched_[i] | flow_.liveIn(i) | flow_.liveOut(i);
  }

  // Whether the mention is a whole copy between the variable and a register.
  static void copyBetween(const MachInstr& m, bool first, int32_t size, int32_t adjust, Mention& mention) {
    if ((m.op & op::IdMask) != op::Assign || m.isMachJump() || adjust != 0 || m.size1 != m.size2) return;
    const Operand* self = first ? m.operand1.get() : m.operand2.get();
    const Operand* other = first ? m.operand2.get() : m.operand1.get();
    int32_t otherAdjust = first ? m.adjust2 : m.adjust1;
    if (self->level != 0 || size != self->symbol()->type->size() || !other || !other->isRegisterDirect() ||
        otherAdjust != 0)
      return;
    uint8_t bit = regs::direct(other, size, 0);
    if (!bit || (bit & (bit - 1)) || !(bit & ~(regs::ES))) return;
    mention.copyPartner = bit;
    mention.intoRegister = !first;
  }

  Variable& variable(Symbol* s) {
    Variable& v = variables_[s];
    v.symbol = s;
    return v;
  }

  void exclude(Symbol* s) {
    if (!s->isStatic()) variable(s).usable = false;
  }

  static bool eligible(const Symbol& s) {
    if (s.storageClass & (storage::Arg | storage::Static | storage::Extern)) return false;
    if ((s.flags & symflag::AddressTaken) || s.type->isVolatile()) return false;
    const Type* t = s.type;
    bool scalar = t->isInteger() || (t->isPointerNotArray() && !t->isFar());
    return scalar && (t->size() == 1 || t->size() == 2);
  }

  static bool usableMention(const Operand& o, const MachInstr& m, bool first, int32_t size, int32_t adjust) {
    auto& v = static_cast<const VarOperand&>(o);
    if (v.offset != 0 || o.isBitField() || (o.flags & opflag::FloatPrepared)) return false;
    if (o.level < 0 || o.level > 1) return false;
    if (size > o.symbol()->type->size()) return false;
    if (o.level == 1) return adjust == 0 && !isFarMemory(&o);
    // lea takes the address of its source.
    if (!first && (m.op & op::IdMask) == op::AddressOf) return false;
    return (size == 2 && adjust == 0) || (size == 1 && (adjust == 0 || adjust == 1));
  }

  // Liveness of the variables chosen[first, last) (bit k: chosen[first + k]).
  void solveLiveness(std::vector<Variable*>& chosen, size_t first, size_t last) {
    size_t n = flow_.size(), count = last - first, words = (count + 63) / 64;
    std::vector<Bits> use(n, Bits(words)), kill(n, Bits(words)), in(n, Bits(words));
    for (size_t k = 0; k < count; ++k) {
      for (const Mention& m : chosen[first + k]->mentions) {
        Bits& target = m.kills ? kill[m.index] : use[m.index];
        target[k / 64] |= 1ull << (k % 64);
      }
    }
    // A record that both reads and writes a variable in full ("mov v,v") reads it.
    for (size_t i = 0; i < n; ++i)
      for (size_t w = 0; w < words; ++w) kill[i][w] &= ~use[i][w];
    Bits out(words);
    for (bool changed = true; changed;) {
      changed = false;
      for (size_t i = n; i-- > 0;) {
        std::fill(out.begin(), out.end(), 0);
        for (size_t s : flow_.successors(i))
          for (size_t w = 0; w < words; ++w) out[w] |= in[s][w];
        for (size_t w = 0; w < words; ++w) {
          uint64_t value = use[i][w] | (out[w] & ~kill[i][w]);
          if (value != in[i][w]) {
            in[i][w] = value;
            changed = true;
          }
        }
      }
    }
    for (size_t k = 0; k < count; ++k) {
      uint64_t bit = 1ull << (k % 64);
      for (Mention& m : chosen[first + k]->mentions)
        for (size_t s : flow_.successors(m.index)) m.liveAfter = m.liveAfter || (in[s][k / 64] & bit);
    }
    // A variable occupies a record where it is live on entry, live on exit
    // (through a successor) or named.
    for (size_t k = 0; k < count; ++k) {
      Variable& v = *chosen[first + k];
      uint64_t bit = 1ull << (k % 64);
      size_t w = k / 64;
      std::vector<bool> occupied(n, false);
      for (size_t i = 0; i < n; ++i) {
        bool live = (in[i][w] & bit) != 0;
        for (size_t s : flow_.successors(i)) live = live || (in[s][w] & bit);
        occupied[i] = live;
      }
      for (const Mention& m : v.mentions) occupied[m.index] = true;
      splitIntoWebs(v, occupied, [&](size_t s) { return (in[s][w] & bit) != 0; });
    }
  }

  // The parts of a variable's life that no edge joins (a loop counter used
  // again from a new start in the next loop) are separate variables, each
  // free to get its own register: the first stays in v, the others go to
  // webs_. Sets their ranges.
  template <typename LiveIn>
  void splitIntoWebs(Variable& v, const std::vector<bool>& occupied, LiveIn liveIn) {
    size_t n = occupied.size();
    std::vector<size_t> parent(n);
    for (size_t i = 0; i < n; ++i) parent[i] = i;
    auto root = [&](size_t i) {
      while (parent[i] != i) i = parent[i] = parent[parent[i]];
      return i;
    };
    for (size_t i = 0; i < n; ++i) {
      if (!occupied[i]) continue;
      for (size_t s : flow_.successors(i))
        if (liveIn(s)) parent[root(s)] = root(i);
    }
    std::unordered_map<size_t, Variable*> byRoot;
    std::vector<Mention> all = std::move(v.mentions);
    v.mentions.clear();
    v.ranges.clear();
    auto webOf = [&](size_t i) -> Variable& {
      size_t r = root(i);
      auto it = byRoot.find(r);
      if (it != byRoot.end()) return *it->second;
      Variable* web = &v;
      if (!byRoot.empty()) {
        webs_.emplace_back();
        web = &webs_.back();
        web->symbol = v.symbol;
        web->usable = v.usable;
      }
      web->asPointer = web->byteAccess = false;
      byRoot[r] = web;
      return *web;
    };
    for (Mention& m : all) {
      Variable& web = webOf(m.index);
      if (m.slot->get()->level == 1) web.asPointer = true;
      if (m.size == 1) web.byteAccess = true;
      web.mentions.push_back(m);
    }
    for (size_t i = 0; i < n;) {
      if (!occupied[i]) {
        ++i;
        continue;
      }
      Variable& web = webOf(i);
      size_t j = i;
      while (j + 1 < n && occupied[j + 1] && root(j + 1) == root(i)) ++j;
      web.ranges.push_back({i, j});
      i = j + 1;
    }
  }

  // Mentions weigh ten times more for each loop (backward jump) around them.
  void weigh(std::vector<Variable*>& chosen) {
    std::vector<int> depth(flow_.size() + 1, 0);
    for (size_t i = 0; i < flow_.size(); ++i)
      for (size_t s : flow_.successors(i))
        if (s <= i) {
          ++depth[s];
          --depth[i + 1];
        }
    for (size_t i = 1; i < depth.size(); ++i) depth[i] += depth[i - 1];
    for (Variable* v : chosen)
      for (const Mention& m : v->mentions) v->weight += std::pow(10.0, std::min(depth[m.index], 4));
  }

  bool saved(const Candidate& c) const { return isFreeToUse(function_, c.bit); }

  // After a copy between the variable and the register, both hold the same
  // value while neither changes: the records up to the register's last read
  // of that value (in the copy's straight run) may share the register with
  // the variable. Appends them and the copy to `shared`, or nothing when the
  // value changes on the way or the run ends first.
  void sharedAfterCopy(const Variable& v, const Mention& copy, uint8_t bit, std::vector<size_t>& shared) const {
    // "mov R,v" with v dead after it, or "mov v,R" with R dead after it:
    // the copy ends one of the two lives.
    bool ends = copy.intoRegister ? !copy.liveAfter : !(flow_.liveOut(copy.index) & bit);
    std::vector<size_t> run = {copy.index};
    for (size_t j = copy.index + 1; !ends && j < flow_.size(); ++j) {
      if (!(flow_.liveIn(j) & bit)) break;  // the register's copy is read no more
      Icode& r = flow_.record(j);
      if (r.isLabel() || !(r.isMach() || r.isDef() || r.isBlock())) return;
      if (regs::written(r) & bit) return;
      // A jump may read the copy, but not take it where it is still read.
      for (size_t s : flow_.successors(j))
        if (s != j + 1 && (flow_.liveIn(s) & bit)) return;
      for (const Mention& m : v.mentions)
        if (m.index == j && m.writes) return;
      run.push_back(j);
    }
    shared.insert(shared.end(), run.begin(), run.end());
  }

  // Whether the register is free over the variable's ranges, but for the
  // records where the variable shares it with a copy of itself.
  bool registerFree(const Variable& v, uint8_t bit) const {
    std::vector<size_t> shared;
    for (const Mention& m : v.mentions)
      if (m.copyPartner == bit) sharedAfterCopy(v, m, bit, shared);
    for (auto [a, b] : v.ranges) {
      for (size_t k = a; k <= b; ++k) {
        if (assigned_[k] & bit) return false;
        if ((busy_[k] & bit) && std::find(shared.begin(), shared.end(), k) == shared.end()) return false;
      }
    }
    return true;
  }

  // The registers to try: those the variable is copied to or from first
  // (most copies first), then the others in table order.
  std::vector<const Candidate*> candidatesFor(const Variable& v) const {
    std::vector<std::pair<int, const Candidate*>> order;
    for (const Candidate& c : kRegisterCandidates) {
      int copies = 0;
      for (const Mention& m : v.mentions) copies += m.copyPartner == c.bit;
      order.push_back({-copies, &c});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Candidate*> result;
    for (auto& [key, c] : order) result.push_back(c);
    return result;
  }

  uint8_t assign(Variable& v) {
    for (const Candidate* candidate : candidatesFor(v)) {
      const Candidate& c = *candidate;
      if ((v.byteAccess && !c.bytes) || (v.asPointer && !c.address) || !saved(c)) continue;
      if (!registerFree(v, c.bit)) continue;
      for (const Mention& m : v.mentions) {
        Operand* o = m.slot->get();
        auto reg = std::make_unique<RegOperand>(o->type, c.regClass);
        reg->level = o->level;
        *m.slot = std::move(reg);
      }
      for (auto [a, b] : v.ranges)
        for (size_t k = a; k <= b; ++k) assigned_[k] |= c.bit;
      return c.bit;
    }
    return 0;
  }

  IcodeFunc& function_;
  FunctionFlow flow_;
  std::vector<uint8_t> touched_;
  std::vector<uint8_t> busy_;      // touched or holding a live value before allocation
  std::vector<uint8_t> assigned_;  // given to a variable
  std::unordered_map<Symbol*, Variable> variables_;
  std::set<const Symbol*> inRegisters_;
  std::deque<Variable> webs_;  // the further webs of split variables
};

}  // namespace

uint8_t keepVariablesInRegisters(IcodeFunc& function) {
  FunctionAllocator allocator(function);
  uint8_t given = allocator.run();
  if (!given) return 0;
  const std::set<const Symbol*>& moved = allocator.inRegisters();
  // Their definitions go, and with them their frame slots; copies of a
  // register into itself go too.
  forEachList(function.items, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList&, IcodePtr& record, IcodeList&, size_t) {
      if (record->isDef() && moved.count(record->symbol())) return false;
      return !regs::movesOntoItself(*record);
    });
  });
  return given;
}

}  // namespace kcc::passes
