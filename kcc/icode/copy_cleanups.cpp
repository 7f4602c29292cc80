// Clean-ups of register copies over the whole function, with the liveness of
// the registers (they run after the function-wide allocation, when values
// live in registers across labels):
// - a move of a register into itself (or of its low part into its low
//   part) goes;
// - a test of a value before its decrement ("while (n--)") tests the
//   borrow of the decrement instead of a copy;
// - "mov bx,offset S" whose BX only addresses memory until it dies: the
//   addresses name S and the move goes;
// - "mov bx,SI" whose copy only addresses memory ([bx+d]) until BX dies:
//   the memory is addressed through SI (or DI) and the copy goes;
// - "mov A,B" whose copy is read once more, by an instruction that can take
//   B instead, before A dies: that instruction reads B and the copy goes;
// - "mov A,B" where B dies: A's uses until it dies are renamed to B;
// - "mov A,B" when A already holds B (an earlier copy either way, neither
//   written since) goes;
// - "add bx,n" (a constant or a near static address) followed, past
//   instructions that leave BX alone, by its one use as a memory address
//   before BX dies: the addition moves into that address's displacement.
// Each rewrite looks at a straight run of machine instructions; registers
// live where it ends are kept.
#include <set>

#include "kcc/icode/function_flow.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/icode/optimizer_passes.h"
#include "kcc/icode/register_model.h"

namespace kcc::passes {

namespace {

// Unsigned conditional jumps on the carry: jb and jae.
constexpr uint32_t kJumpBorrow = 13, kJumpNoBorrow = 16;
constexpr uint32_t kCompare = 40;
constexpr uint8_t kWordRegisters = regs::AX | regs::BX | regs::CX | regs::DX | regs::SI | regs::DI;

uint32_t idOf(const MachInstr& m) { return m.op & op::IdMask; }

bool isSingle(uint8_t bits) { return bits && !(bits & (bits - 1)); }

// The register of a word register operand used directly, or 0.
uint8_t wordRegister(const Operand* o, int32_t size, int32_t adjust) {
  if (!o || !o->isReg() || o->level != 0 || size != 2 || adjust != 0) return 0;
  uint8_t bits = regs::direct(o, size, adjust);
  return isSingle(bits) && (bits & kWordRegisters) ? bits : 0;
}

// "mov A,B" between two word registers.
bool isRegisterCopy(const Icode& r, uint8_t& a, uint8_t& b) {
  if (!r.isMach() || r.isMachJump()) return false;
  auto& m = static_cast<const MachInstr&>(r);
  if (idOf(m) != op::Assign) return false;
  a = wordRegister(m.operand1.get(), m.size1, m.adjust1);
  b = wordRegister(m.operand2.get(), m.size2, m.adjust2);
  return a && b && a != b;
}

// A memory operand addressed through BX alone (plus a displacement or a
// near static address): BX can be replaced there by SI or DI.
bool isPlainBxAddress(const Operand* o) {
  if (!o || !o->isReg() || o->level != 1) return false;
  auto* r = static_cast<const RegOperand*>(o);
  return r->regClass == regclass::Index && !(r->flags & (opflag::PlusBx | opflag::PlusSi | opflag::PlusDi));
}

// A memory operand through BX that can take a static object as its base:
// [bx+d], [bx+si+d] or [bx+di+d].
bool isStaticBaseAddress(const Operand* o) {
  auto* r = o->isReg() ? static_cast<const RegOperand*>(o) : nullptr;
  return r && r->level == 1 && r->regClass == regclass::Index && !r->base && !(r->flags & opflag::PlusBx) &&
         !((r->flags & opflag::PlusSi) && (r->flags & opflag::PlusDi));
}

// The address of a near static object (not a function).
bool isNearStaticAddress(const Operand* x) {
  return x && x->isVar() && x->level == -1 && x->symbol()->isStatic() && !x->symbol()->type->isFunction() &&
         !liesInFarSegment(x->symbol());
}

// Appends the instruction's operands that name BX to `uses`; false when one
// names it otherwise than as an address `accepted` takes, or the
// instruction uses BX without naming it.
bool collectBxAddresses(MachInstr& m, bool (*accepted)(const Operand*), std::vector<OperandPtr*>& uses) {
  uint8_t named = 0;
  for (OperandPtr* slot : {&m.operand1, &m.operand2}) {
    int32_t size = slot == &m.operand1 ? m.size1 : m.size2;
    int32_t adjust = slot == &m.operand1 ? m.adjust1 : m.adjust2;
    uint8_t bits = regs::named(slot->get(), size, adjust);
    named |= bits;
    if (!(bits & regs::BX)) continue;
    if (!accepted(slot->get())) return false;
    uses.push_back(slot);
  }
  return !(regs::touched(m) & ~named & regs::BX);
}

class CopyCleaner {
 public:
  explicit CopyCleaner(IcodeFunc& function) : function_(function) {}

  bool run() {
    bool any = false;
    for (int round = 0; round < 8; ++round) {
      FunctionFlow flow(function_);
      if (!flow.valid()) break;
      flow.solveRegisters();
      flow_ = &flow;
      deleted_.clear();
      bool changed = false;
      for (size_t i = 0; i < flow.size(); ++i) {
        if (deleted_.count(&flow.record(i))) continue;
        size_t end = i;
        if (regs::movesOntoItself(flow.record(i))) {
          deleted_.insert(&flow.record(i));
          changed = true;
          continue;
        }
        if (testBeforeDecrement(i, end) || staticBase(i, end) || baseThroughIndex(i, end) || forwardIntoReader(i, end) || renameForward(i, end) || renameBackward(i) || knownCopy(i) || knownSum(i) || deadArithmetic(i) || loadIntoReader(i) ||
            foldDisplacement(i, end)) {
          changed = true;
          i = end;  // the liveness of the records rewritten is stale
        }
      }
      flow_ = nullptr;
      if (!changed) break;
      erase(function_.items);
      any = true;
    }
    return any;
  }

 private:
  Icode& at(size_t i) const { return flow_->record(i); }
  MachInstr& mach(size_t i) const { return static_cast<MachInstr&>(at(i)); }
  bool gone(size_t i) const { return deleted_.count(&at(i)) != 0; }
  // Records of a straight run: machine instructions (jumps included), and
  // definitions and blocks, which do nothing.
  bool transparent(size_t i) const { return gone(i) || at(i).isDef() || at(i).isBlock(); }
  bool inRun(size_t i) const { return at(i).isMach(); }

  // Whether the next instruction after i reads the flags (a carry chain, or
  // a jump on the flags alone): an instruction put at i must leave them.
  bool nextReadsFlags(size_t i) const {
    size_t next = nextFrom(i + 1);
    if (next >= flow_->size() || !at(next).isMach()) return false;
    auto& n = mach(next);
    return (n.op & op::KeepFlags) || (n.isMachJump() && !n.operand1);
  }

  // The next record after i that does something, or the end.
  size_t nextFrom(size_t i) const {
    while (i < flow_->size() && transparent(i)) ++i;
    return i;
  }

  // "mov T,X; sub X,1; cmp T,0; jne L" (a test of a value before its
  // decrement, as in "while (n--)") with T dead after the jump: the
  // subtraction borrows exactly when X was 0, so "sub X,1; jae L" (jb for
  // je) does without the copy.
  bool testBeforeDecrement(size_t i, size_t& end) {
    if (!at(i).isMach() || at(i).isMachJump()) return false;
    auto& move = mach(i);
    if (idOf(move) != op::Assign || move.size1 != move.size2 || move.size1 > 2 || move.adjust1 || move.adjust2)
      return false;
    uint8_t t = regs::direct(move.operand1.get(), move.size1, 0);
    if (!isSingle(t) || !move.operand2 || move.operand2->isImmediate()) return false;
    size_t j = nextFrom(i + 1);
    if (j >= flow_->size() || !at(j).isMach() || at(j).isMachJump()) return false;
    auto& sub = mach(j);
    if (idOf(sub) != op::Sub || !sub.operand2 || !sub.operand2->isIntConst() ||
        static_cast<const IntConst*>(sub.operand2.get())->value != 1 || sub.size1 != move.size2 ||
        sub.adjust1 != move.adjust2 || !sub.operand1 || !sub.operand1->sameLocation(move.operand2.get(), 0))
      return false;
    if (regs::touched(sub) & t) return false;
    size_t k = nextFrom(j + 1);
    if (k >= flow_->size() || !at(k).isMachJump()) return false;
    auto& jump = static_cast<MachJump&>(at(k));
    uint32_t relation = jump.op & op::IdMask;
    bool zeroTest = jump.operand1 && jump.operand2 && jump.operand2->isIntConst() &&
                    static_cast<const IntConst*>(jump.operand2.get())->value == 0 && jump.size1 == move.size1 &&
                    jump.adjust1 == 0 && regs::direct(jump.operand1.get(), jump.size1, 0) == t;
    if (!zeroTest || (relation != op::Eq && relation != op::Ne) || (flow_->liveOut(k) & t)) return false;
    jump.op = relation == op::Ne ? kJumpNoBorrow : kJumpBorrow;
    jump.operand1.reset();
    jump.operand2.reset();
    jump.size1 = jump.size2 = 0;
    deleted_.insert(&at(i));
    end = k;
    return true;
  }

  // "mov bx,offset S" (a near static object) whose BX only addresses
  // memory until it dies: the addresses name S ([S+si], [S+di], [S+d]) and
  // the move goes.
  bool staticBase(size_t i, size_t& end) {
    if (!at(i).isMach() || at(i).isMachJump()) return false;
    auto& move = mach(i);
    if (idOf(move) != op::Assign || wordRegister(move.operand1.get(), move.size1, move.adjust1) != regs::BX) return false;
    const Operand* x = move.operand2.get();
    if (!isNearStaticAddress(x) || move.size2 != 2 || move.adjust2) return false;
    std::vector<OperandPtr*> uses;
    for (size_t j = i + 1; j < flow_->size(); ++j) {
      if (transparent(j)) continue;
      if (!inRun(j)) return false;
      auto& m = mach(j);
      if (!collectBxAddresses(m, isStaticBaseAddress, uses) || (regs::written(m) & regs::BX)) return false;
      if (!(flow_->liveOut(j) & regs::BX)) {
        if (uses.empty()) return false;
        for (OperandPtr* slot : uses) nameStatic(*slot, x);
        deleted_.insert(&at(i));
        end = j;
        return true;
      }
      if (m.isMachJump()) return false;  // BX still live where the jump goes
    }
    return false;
  }

  // [bx+si+d] as [S+si+d] (and the same with DI), [bx+d] as [S+d], for BX
  // holding the address of S.
  static void nameStatic(OperandPtr& slot, const Operand* address) {
    auto* r = static_cast<RegOperand*>(slot.get());
    auto* s = static_cast<const VarOperand*>(address);
    if (r->flags & (opflag::PlusSi | opflag::PlusDi)) {
      r->regClass = (r->flags & opflag::PlusSi) ? regclass::Si : regclass::Di;
      r->flags &= ~(opflag::PlusSi | opflag::PlusDi);
      r->base = s->var;
      r->offset += s->offset;
      return;
    }
    auto object = std::make_unique<VarOperand>(s->var, r->type, s->offset + r->offset);
    object->flags = r->flags;
    slot = std::move(object);
  }

  // "mov bx,SI" (or DI) whose copy only addresses memory until BX dies.
  bool baseThroughIndex(size_t i, size_t& end) {
    uint8_t a = 0, b = 0;
    if (!isRegisterCopy(at(i), a, b) || a != regs::BX || !(b & (regs::SI | regs::DI))) return false;
    std::vector<OperandPtr*> uses;
    for (size_t j = i + 1; j < flow_->size(); ++j) {
      if (transparent(j)) continue;
      if (!inRun(j)) return false;
      auto& m = mach(j);
      if (!collectBxAddresses(m, isPlainBxAddress, uses)) return false;
      uint8_t writes = regs::written(m);
      bool bxDead = !(flow_->liveOut(j) & regs::BX) || (writes & regs::BX);
      if ((writes & b) && !bxDead) return false;
      if (bxDead) {
        if (uses.empty()) return false;
        uint32_t into = regs::classOfBit(b);
        for (OperandPtr* slot : uses) static_cast<RegOperand*>(slot->get())->regClass = into;
        deleted_.insert(&at(i));
        end = j;
        return true;
      }
      if (m.isMachJump()) return false;  // BX still live where the jump goes
    }
    return false;
  }

  // "mov A,B" whose copy is read once more, by an instruction that can read
  // B instead, after which A is dead.
  bool forwardIntoReader(size_t i, size_t& end) {
    uint8_t a = 0, b = 0;
    if (!isRegisterCopy(at(i), a, b)) return false;
    for (size_t j = i + 1; j < flow_->size(); ++j) {
      if (transparent(j)) continue;
      if (!inRun(j)) return false;
      auto& m = mach(j);
      if (regs::touched(m) & a) {
        if ((regs::written(m) & a) || (flow_->liveOut(j) & a) || !regs::renameable(m, a, b)) return false;
        regs::rename(m, a, b);
        deleted_.insert(&at(i));
        end = j;
        return true;
      }
      if (regs::written(m) & b) return false;
      if (m.isMachJump() && (flow_->liveOut(j) & a)) return false;
    }
    return false;
  }

  // "mov A,B" where B is dead after it: A's uses until A dies become B's
  // (a copy that is dead itself just goes).
  bool renameForward(size_t i, size_t& end) {
    uint8_t a = 0, b = 0;
    if (!isRegisterCopy(at(i), a, b)) return false;
    if (!(flow_->liveOut(i) & a)) {
      deleted_.insert(&at(i));
      end = i;
      return true;
    }
    if (flow_->liveOut(i) & b) return false;
    std::vector<size_t> renamed;
    auto finish = [&](size_t last) {
      for (size_t k : renamed) regs::rename(mach(k), a, b);
      deleted_.insert(&at(i));
      end = last;
      return true;
    };
    for (size_t j = i + 1; j < flow_->size(); ++j) {
      if (transparent(j)) continue;
      if (!inRun(j)) return false;
      auto& m = mach(j);
      uint8_t touched = regs::touched(m);
      if (touched & b) return false;
      if (touched & a) {
        // Written anew without being read: the copy's value ended before.
        if ((regs::overwritten(m) & a) && !(regs::read(m) & a)) return finish(j);
        if (!regs::renameable(m, a, b)) return false;
        renamed.push_back(j);
      }
      if (!(flow_->liveOut(j) & a)) return finish(j);
      if (m.isMachJump()) return false;  // A still live where the jump goes
    }
    return false;
  }

  // "mov A,B" where B is dead after it and was computed in the same run
  // with A untouched since: B's computation computes A and the copy goes
  // ("mov ax,X; add ax,n; mov bx,ax" becomes "mov bx,X; add bx,n", which
  // can then address memory).
  bool renameBackward(size_t i) {
    uint8_t a = 0, b = 0;
    if (!isRegisterCopy(at(i), a, b) || (flow_->liveOut(i) & b)) return false;
    std::vector<size_t> renamed;
    for (size_t j = i; j-- > 0;) {
      if (transparent(j)) continue;
      if (!inRun(j) || at(j).isMachJump()) return false;
      auto& m = mach(j);
      uint8_t touched = regs::touched(m);
      if (touched & a) return false;
      if (!(touched & b)) continue;
      if (!regs::renameable(m, b, a)) return false;
      renamed.push_back(j);
      if ((regs::overwritten(m) & b) && !(regs::read(m) & b)) {
        for (size_t k : renamed) regs::rename(mach(k), b, a);
        deleted_.insert(&at(i));
        return true;
      }
    }
    return false;
  }

  // "mov A,B" right after "mov A,B" or "mov B,A" in the same run, neither
  // register written since.
  bool knownCopy(size_t i) {
    uint8_t a = 0, b = 0;
    if (!isRegisterCopy(at(i), a, b)) return false;
    for (size_t j = i; j-- > 0;) {
      if (transparent(j)) continue;
      if (!inRun(j) || at(j).isMachJump()) return false;
      uint8_t x = 0, y = 0;
      if (isRegisterCopy(at(j), x, y) && ((x == a && y == b) || (x == b && y == a))) {
        deleted_.insert(&at(i));
        return true;
      }
      if (regs::written(at(j)) & (a | b)) return false;
    }
    return false;
  }

  // "mov A,M" (M in memory) whose A the next instruction reads once, where
  // it can take M instead, before A dies: "cmp A,B" becomes "cmp M,B",
  // "add B,A" becomes "add B,M", and the load goes.
  bool loadIntoReader(size_t i) {
    if (!at(i).isMach() || at(i).isMachJump()) return false;
    auto& load = mach(i);
    if (idOf(load) != op::Assign || load.size1 != load.size2 || load.size1 > 2 || load.adjust1) return false;
    uint8_t a = regs::direct(load.operand1.get(), load.size1, 0);
    const Operand* m = load.operand2.get();
    if (!isSingle(a) || !m || m->isImmediate() || m->isRegisterDirect() || !isMemoryOperand(m) || isFarMemory(m) ||
        (m->isVar() && m->symbol()->isStatic() && liesInFarSegment(m->symbol())) || m->type->isVolatile())
      return false;
    size_t j = nextFrom(i + 1);
    if (j >= flow_->size() || !inRun(j)) return false;
    auto& reader = mach(j);
    if ((flow_->liveOut(j) & a) || (regs::written(reader) & a) || (reader.op & op::KeepFlags) ||
        reader.size1 != reader.size2)
      return false;
    bool first = regs::direct(reader.operand1.get(), reader.size1, reader.adjust1) == a && reader.size1 == load.size1;
    bool second = regs::direct(reader.operand2.get(), reader.size2, reader.adjust2) == a && reader.size2 == load.size1;
    if (first == second) return false;
    uint8_t named = regs::named(reader.operand1.get(), reader.size1, reader.adjust1) |
                    regs::named(reader.operand2.get(), reader.size2, reader.adjust2);
    if ((regs::touched(reader) & ~named & a) ||
        (regs::named(first ? reader.operand2.get() : reader.operand1.get(), first ? reader.size2 : reader.size1,
                     first ? reader.adjust2 : reader.adjust1) &
         a))
      return false;
    uint32_t id = idOf(reader);
    bool compare = reader.isMachJump() || id == kCompare;
    const Operand* other = first ? reader.operand2.get() : reader.operand1.get();
    if (first) {
      // Only a compare reads its first operand without writing it.
      if (!compare || !other || !(other->isImmediate() || other->isRegisterDirect())) return false;
    } else {
      bool takesMemory = compare || id == op::Assign || id == op::Add || id == op::Sub || id == op::And ||
                         id == op::Or || id == op::Xor;
      if (!takesMemory || !other || !other->isRegisterDirect()) return false;
    }
    OperandPtr& slot = first ? reader.operand1 : reader.operand2;
    slot = load.operand2->clone();
    (first ? reader.adjust1 : reader.adjust2) = load.adjust2;
    deleted_.insert(&at(i));
    return true;
  }

  // "add A,n" (or sub, from a register or a constant) whose A is dead after
  // it, with no later instruction reading its flags.
  bool deadArithmetic(size_t i) {
    if (!at(i).isMach() || at(i).isMachJump()) return false;
    auto& m = mach(i);
    uint32_t id = idOf(m);
    if ((id != op::Add && id != op::Sub) || (m.op & op::KeepFlags) || !m.operand2) return false;
    uint8_t a = wordRegister(m.operand1.get(), m.size1, m.adjust1);
    if (!a || !(m.operand2->isIntConst() || wordRegister(m.operand2.get(), m.size2, m.adjust2))) return false;
    if ((flow_->liveOut(i) & a) || regs::written(m) != a) return false;
    if (nextReadsFlags(i)) return false;
    deleted_.insert(&at(i));
    return true;
  }

  // "mov X,Y" where Y holds X + n ("mov Y,X; add Y,n", neither written
  // since): "add X,n", which an address can take as its displacement.
  bool knownSum(size_t i) {
    uint8_t x = 0, y = 0;
    if (!isRegisterCopy(at(i), x, y)) return false;
    if (nextReadsFlags(i)) return false;
    const MachInstr* sum = nullptr;
    for (size_t j = i; j-- > 0;) {
      if (transparent(j)) continue;
      if (!inRun(j) || at(j).isMachJump()) return false;
      auto& m = mach(j);
      uint8_t a = 0, b = 0;
      if (sum && isRegisterCopy(m, a, b) && a == y && b == x) {
        auto& copy = mach(i);
        copy.op = sum->op & ~op::KeepFlags;
        copy.operand2 = sum->operand2->clone();
        copy.size2 = sum->size2;
        copy.adjust2 = 0;
        return true;
      }
      if (regs::written(m) & x) return false;
      if (!(regs::written(m) & y)) continue;
      uint32_t id = idOf(m);
      if (sum || (id != op::Add && id != op::Sub) || wordRegister(m.operand1.get(), m.size1, m.adjust1) != y ||
          !m.operand2 || !m.operand2->isIntConst() || m.size2 != 2)
        return false;
      sum = &m;
    }
    return false;
  }

  // "add bx,n" moved into the displacement of BX's one use as an address.
  bool foldDisplacement(size_t i, size_t& end) {
    if (!at(i).isMach() || at(i).isMachJump()) return false;
    auto& add = mach(i);
    uint32_t id = idOf(add);
    if ((id != op::Add && id != op::Sub) || wordRegister(add.operand1.get(), add.size1, add.adjust1) != regs::BX ||
        add.size2 != 2 || add.adjust2)
      return false;
    const Operand* x = add.operand2.get();
    bool constant = x && x->isIntConst();
    bool nearStatic = isNearStaticAddress(x) && id == op::Add;
    if (!constant && !nearStatic) return false;
    for (size_t j = i + 1; j < flow_->size(); ++j) {
      if (transparent(j)) continue;
      if (!inRun(j)) return false;
      auto& m = mach(j);
      if (!(regs::touched(m) & regs::BX)) {
        if (m.isMachJump()) return false;
        continue;
      }
      // The use may be a compare and jump, BX dead on both of its ways.
      OperandPtr* memory = nullptr;
      int32_t* adjust = nullptr;
      uint8_t other = 0;
      if (isPlainBxAddress(m.operand1.get())) {
        memory = &m.operand1;
        adjust = &m.adjust1;
        other = regs::named(m.operand2.get(), m.size2, m.adjust2);
      } else if (isPlainBxAddress(m.operand2.get())) {
        memory = &m.operand2;
        adjust = &m.adjust2;
        other = regs::named(m.operand1.get(), m.size1, m.adjust1);
      }
      if (!memory || (other & regs::BX) || (regs::written(m) & regs::BX) || (flow_->liveOut(j) & regs::BX)) return false;
      auto* mem = static_cast<RegOperand*>(memory->get());
      if (constant) {
        int64_t v = static_cast<const IntConst*>(x)->value;
        *adjust += static_cast<int32_t>(id == op::Add ? v : -v);
      } else {
        if (mem->base) return false;
        mem->base = x->symbol();
        *adjust += static_cast<const VarOperand*>(x)->offset;
      }
      deleted_.insert(&at(i));
      end = j;
      return true;
    }
    return false;
  }

  void erase(IcodeList& list) {
    rewriteList(list, [&](IcodeList&, IcodePtr& r, IcodeList&, size_t) { return deleted_.count(r.get()) == 0; });
    for (IcodePtr& r : list)
      if (IcodeList* inner = r->body()) erase(*inner);
  }

  IcodeFunc& function_;
  FunctionFlow* flow_ = nullptr;
  std::set<const Icode*> deleted_;
};

}  // namespace

bool cleanUpRegisterCopies(IcodeFunc& function) { return CopyCleaner(function).run(); }

}  // namespace kcc::passes
