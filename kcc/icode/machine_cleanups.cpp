// The machine-level clean-ups after instruction selection: moves through
// temporaries replaced by registers, register copies removed by renaming,
// and address arithmetic on BX folded into memory operands. Each looks at a
// short straight run of machine instructions of one body list.
#include "kcc/icode/machine_facts.h"
#include "kcc/icode/optimizer_passes.h"
#include "kcc/icode/register_model.h"

namespace kcc::passes {

namespace {

// A machine instruction that is not a jump.
MachInstr* plainMach(Icode& r) { return r.isMach() && !r.isMachJump() ? static_cast<MachInstr*>(&r) : nullptr; }
MachInstr* anyMach(Icode& r) { return r.isMach() ? static_cast<MachInstr*>(&r) : nullptr; }

constexpr uint32_t kMov = op::Assign, kAdd = op::Add, kSub = op::Sub;

bool isMov(const MachInstr* m) { return m && (m->op & op::IdMask) == kMov && !m->isMachJump(); }

using regs::usesFixedRegisters;
using regs::writesWithoutReading;

int32_t offsetOf(const Operand* o) { return o && (o->isVar() || o->isReg()) ? static_cast<const LocOperand*>(o)->offset : 0; }

bool isRegisterDirect(const Operand* o) { return o && o->isRegisterDirect(); }

// lea takes the address of its second operand: a register cannot stand there.
bool takesAddressOfOperand2(const MachInstr& m) { return (m.op & op::IdMask) == op::AddressOf; }

// Whether the register can stand where a value is read or written at the
// size: SI and DI have no byte halves; a high half (DX of DX:AX) cannot be
// widened in place.
bool fitsAccess(const Operand* reg, int32_t adjust, int32_t size, int32_t otherSize) {
  uint32_t c = registerClassOf(reg);
  if (size == 1 && (c == regclass::Si || c == regclass::Di)) return false;
  if (adjust != 0 && otherSize != size) return false;
  return true;
}

bool isWideIndex(const Operand* o, int32_t size) {
  return registerClassOf(o) == regclass::Index && o->level == 0 && size == 4;
}

// "mov T,R": R a register by value, T a counted variable with two references.
bool isMoveToTemporary(const MachInstr* m, const ReferenceCounts& counts) {
  return isMov(m) && isRegisterDirect(m->operand2.get()) && m->operand1 && m->operand1->isVar() &&
         m->operand1->level == 0 && counts.of(m->operand1.get()) == 2;
}

// Whether operand o (with its size and displacement) is T as the move wrote it.
bool readsAs(const Operand* o, int32_t size, int32_t adjust, const MachInstr& move) {
  return o && o->sameLocation(move.operand1.get(), 1) && size == move.size1 && adjust == move.adjust1;
}

// Whether the record may write or read the register (by class), including
// the BX and ES that the load of ES for a far operand uses.
bool touches(Icode& r, const Operand* reg) {
  if (r.mayWrite(reg) || r.mayRefer(reg)) return true;
  uint32_t c = registerClassOf(reg);
  // DX alone is also the high word of the accumulator, and is used by the
  // multiply, divide and widening work behind some operands.
  if (c == regclass::Dx && (regs::touched(r) & regs::DX)) return true;
  if (MachInstr* m = anyMach(r)) {
    if (c == regclass::Index && (isFarMemory(m->operand1.get()) || isFarMemory(m->operand2.get()))) return true;
    for (const Operand* o : {m->operand1.get(), m->operand2.get()})
      if (usesRegister(o, c)) return true;
    // The 4-byte count class is BX:CX.
    if (c == regclass::Index && ((registerClassOf(m->operand1.get()) == regclass::Count && m->size1 == 4) ||
                                 (registerClassOf(m->operand2.get()) == regclass::Count && m->size2 == 4)))
      return true;
  }
  return false;
}

// The register R of "mov T,R" in place of T in a reader of T, typed as the
// reader saw T: a widening reader extends by T's signedness, not by R's.
OperandPtr registerAsRead(const MachInstr& move, const Operand* read) {
  OperandPtr r = move.operand2->clone();
  if (read && read->size() == r->size()) r->type = read->type;
  return r;
}

void putOperand2(MachInstr& j, const MachInstr& from) {
  j.operand2 = registerAsRead(from, j.operand2.get());
  j.size2 = from.size2;
  j.adjust2 = from.adjust2;
}

// The temporary-move clean-up for a push or a compare reading T: the
// register is used directly, widened in the accumulator when the sizes
// differ. Answers whether it applied and whether the move is then dropped.
enum class Instead { No, MoveKept, MoveDropped };
Instead useRegisterInstead(MachInstr& move, OperandPtr& slot, int32_t& size, int32_t& adjust) {
  if (!fitsAccess(move.operand2.get(), 0, move.size2, move.size2) || (move.adjust2 != 0 && move.size1 != move.size2))
    return Instead::No;
  if (move.size1 == move.size2) {
    slot = registerAsRead(move, slot.get());
    size = move.size2;
    adjust = move.adjust2;
    return Instead::MoveDropped;
  }
  if (registerClassOf(move.operand2.get()) != regclass::Accumulator || move.size1 < move.size2) return Instead::No;
  auto wide = std::make_unique<RegOperand>(move.operand1->type, regclass::Accumulator);
  move.operand1 = wide->clone();
  move.adjust1 = 0;
  slot = std::move(wide);
  size = move.size1;
  adjust = 0;
  return Instead::MoveKept;
}

bool temporaryMoves(IcodeList& list, const ReferenceCounts& counts) {
  bool changed = false;
  rewriteList(list, [&](IcodeList& kept, IcodePtr& current, IcodeList&, size_t) {
    MachInstr* move = kept.empty() ? nullptr : plainMach(*kept.back());
    MachInstr* j = anyMach(*current);
    if (!move || !j || !isMoveToTemporary(move, counts)) return true;
    auto applied = [&](Instead how) {
      if (how == Instead::No) return false;
      if (how == Instead::MoveDropped) kept.pop_back();
      changed = true;
      return true;
    };
    if (readsAs(j->operand2.get(), j->size2, j->adjust2, *move)) {
      // "mov T,R" then "mov R,T" is no change of R only when T holds all
      // of R: a narrower T truncates, and the reload widens it again.
      if (isMov(j) && j->operand1 && j->operand1->sameLocation(move->operand2.get(), 1) && j->size1 == move->size2 &&
          j->adjust1 == move->adjust2 && move->size1 >= move->size2) {
        if (isTemporaryValue(move->operand1.get())) kept.pop_back();
        changed = true;
        return false;
      }
      if (!j->operand1 && !j->isMachJump() && !takesAddressOfOperand2(*j) &&
          applied(useRegisterInstead(*move, j->operand2, j->size2, j->adjust2)))
        return true;
    }
    if (j->isMachJump() && op::isComparison(static_cast<uint16_t>(j->op)) &&
        readsAs(j->operand1.get(), j->size1, j->adjust1, *move))
      applied(useRegisterInstead(*move, j->operand1, j->size1, j->adjust1));
    return true;
  });
  return changed;
}

bool registerMoves(IcodeList& list, const ReferenceCounts& counts) {
  bool changed = false;
  rewriteList(list, [&](IcodeList&, IcodePtr& current, IcodeList& rest, size_t i) {
    MachInstr* move = plainMach(*current);
    if (!move || !isMoveToTemporary(move, counts) || !move->operand1->symbol()->isTemporary()) return true;
    const Operand* r = move->operand2.get();
    // The next five records (records removed ahead are skipped), while they
    // are machine instructions.
    std::vector<size_t> window;
    size_t jIndex = 0;
    for (size_t k = i + 1; k < rest.size() && window.size() < 5; ++k) {
      if (!rest[k]) continue;
      MachInstr* m = anyMach(*rest[k]);
      if (!m) break;
      if (readsAs(m->operand2.get(), m->size2, m->adjust2, *move)) {
        jIndex = k;
        break;
      }
      window.push_back(k);
    }
    if (!jIndex) return true;
    MachInstr& j = *static_cast<MachInstr*>(rest[jIndex].get());
    auto touchedBetween = [&](const Operand* reg) {
      for (size_t k : window)
        if (touches(*rest[k], reg)) return true;
      return false;
    };
    if (isMov(&j) && isRegisterDirect(j.operand1.get()) && !isWideIndex(j.operand1.get(), j.size1) &&
        !touchedBetween(j.operand1.get()) && fitsAccess(j.operand1.get(), j.adjust1, j.size1, move->size2) &&
        fitsAccess(r, move->adjust2, j.size1, j.size1) &&
        (j.size1 == move->size2 || (j.adjust1 == 0 && move->adjust2 == 0)) && j.size1 <= move->size1) {
      move->operand1 = j.operand1->clone();
      move->size1 = j.size1;
      move->adjust1 = j.adjust1;
      if (move->size2 == j.size2) move->operand2 = registerAsRead(*move, j.operand2.get());
      rest[jIndex].reset();
      changed = true;
      return true;
    }
    if (!touchedBetween(r) && !isWideIndex(r, move->size2) && move->size2 == j.size2 && !takesAddressOfOperand2(j) &&
        fitsAccess(r, move->adjust2, j.size2, j.size1)) {
      putOperand2(j, *move);
      changed = true;
      return false;
    }
    return true;
  });
  return changed;
}

// Whether the register (class, copy size) is dead after position `from`:
// overwritten by a write that does not read it before anything reads it, or
// the straight run ends first.
bool deadAfter(IcodeList& list, size_t from, uint32_t regClass, int32_t size, const OptimizerContext& context) {
  for (size_t k = from; k < list.size(); ++k) {
    if (!list[k] || list[k]->isDef()) continue;
    Icode& r = *list[k];
    // A block's records may read it (temporaries live into blocks).
    if (r.isBlock()) return false;
    MachInstr* m = anyMach(r);
    if ((!m || m->isMachJump()) && (regs::classBits(regClass) & context.longLivedRegisters)) return false;
    if (!m) {
      // Past the run no scratch register is read, except by the records that
      // consume the accumulator or the count register.
      if (r.isSwitch() || r.isHelperCall() || r.isSpecial() || r.isMachFloat() || r.isAsmText()) return false;
      if (regs::callArguments(r) & regs::classBits(regClass)) return false;
      if (r.isGoto() && r.jumpTarget() == context.returnLabel && regClass == regclass::Accumulator) return false;
      return true;
    }
    if (regClass == regclass::Dx) {
      if (regs::read(*m) & regs::DX) return false;
      if (regs::overwritten(*m) & regs::DX) return true;
      continue;
    }
    if (usesFixedRegisters(m->op) && regClass == regclass::Accumulator) return false;
    if (usesRegister(m->operand2.get(), regClass)) return false;
    if (m->operand1 && usesRegister(m->operand1.get(), regClass)) {
      if (m->operand1->level != 0 || m->isMachJump() || !writesWithoutReading(m->op)) return false;
      return m->size1 >= size && m->adjust1 == 0 && offsetOf(m->operand1.get()) == 0;
    }
  }
  return true;
}

// Whether every use of the class in the records [from, to] can be renamed to
// the other class: word or byte registers by value only.
bool renameable(IcodeList& list, size_t from, size_t to, uint32_t regClass, uint32_t into) {
  for (size_t k = from; k <= to; ++k) {
    MachInstr* m = anyMach(*list[k]);
    if (!m) return false;
    const Operand* ops[2] = {m->operand1.get(), m->operand2.get()};
    int32_t sizes[2] = {m->size1, m->size2};
    int32_t adjusts[2] = {m->adjust1, m->adjust2};
    bool named = false;
    for (int n = 0; n < 2; ++n) {
      if (!usesRegister(ops[n], regClass)) continue;
      // The other word of the class (DX of DX:AX) is another register.
      if (ops[n]->level != 0 || registerClassOf(ops[n]) != regClass || sizes[n] > 2 || adjusts[n] >= 2) return false;
      named = true;
    }
    // A widening move widens in the accumulator, or from a byte in BX.
    bool widening = ops[0] && ops[1] && sizes[0] > sizes[1] && !ops[1]->isImmediate();
    if (named && widening && into != regclass::Accumulator && !(into == regclass::Index && sizes[0] == 2 && sizes[1] == 1))
      return false;
    if (into == regclass::Index && (isFarMemory(ops[0]) || isFarMemory(ops[1]))) return false;
  }
  return true;
}

void renameClass(IcodeList& list, size_t from, size_t to, uint32_t regClass, uint32_t into) {
  for (size_t k = from; k <= to; ++k) {
    MachInstr* m = anyMach(*list[k]);
    for (OperandPtr* slot : {&m->operand1, &m->operand2}) {
      if (!*slot || registerClassOf(slot->get()) != regClass) continue;
      auto* reg = static_cast<RegOperand*>(slot->get());
      reg->regClass = into;
    }
  }
}

bool registerRenaming(IcodeList& list, const OptimizerContext& context) {
  bool changed = false;
  rewriteList(list, [&](IcodeList& kept, IcodePtr& current, IcodeList& rest, size_t i) {
    MachInstr* move = plainMach(*current);
    if (!isMov(move)) return true;
    const Operand* d = move->operand1.get();
    const Operand* s = move->operand2.get();
    if (!isRegisterDirect(d) || !isRegisterDirect(s) || move->size1 != move->size2) return true;
    uint32_t dClass = registerClassOf(d), sClass = registerClassOf(s);
    if (!regclass::isAccumulatorOrIndex(dClass) || !regclass::isAccumulatorOrIndex(sClass)) return true;
    if (isWideIndex(d, move->size1)) return true;
    if (d->sameLocation(s, 1) && move->adjust1 == move->adjust2) {
      changed = true;
      return false;
    }
    if (dClass == sClass || move->size1 > 2 || move->adjust1 || move->adjust2) return true;
    // The producer of S: the nearest mov or lea writing S.
    size_t producer = kept.size();
    for (size_t k = kept.size(); k-- > 0;) {
      MachInstr* m = plainMach(*kept[k]);
      if (!m || usesFixedRegisters(m->op)) break;
      bool writesS = writesWithoutReading(m->op) && m->operand1 && m->operand1->sameLocation(s, 1) &&
                     m->size1 == move->size2 && m->adjust1 == 0 && !usesRegister(m->operand2.get(), sClass);
      if (writesS) {
        producer = k;
        break;
      }
      if (usesRegister(m->operand1.get(), dClass) || usesRegister(m->operand2.get(), dClass)) break;
    }
    if (producer == kept.size()) return true;
    if (!deadAfter(rest, i + 1, sClass, move->size2, context)) return true;
    // The move joins the kept records for the renaming, then goes.
    kept.push_back(std::move(current));
    size_t last = kept.size() - 1;
    if (!renameable(kept, producer, last, sClass, dClass)) {
      current = std::move(kept.back());
      kept.pop_back();
      return true;
    }
    renameClass(kept, producer, last, sClass, dClass);
    kept.pop_back();
    changed = true;
    return false;
  });
  return changed;
}

bool foldAddresses(IcodeList& list, const OptimizerContext& context) {
  bool changed = false;
  rewriteList(list, [&](IcodeList& kept, IcodePtr& current, IcodeList& rest, size_t i) {
    MachInstr* add = kept.empty() ? nullptr : plainMach(*kept.back());
    MachInstr* j = anyMach(*current);
    if (!add || !j) return true;
    uint32_t id = add->op & op::IdMask;
    if ((id != kAdd && id != kSub) || registerClassOf(add->operand1.get()) != regclass::Index ||
        add->operand1->level != 0 || add->size1 != 2 || add->adjust1)
      return true;
    const Operand* x = add->operand2.get();
    OperandPtr* memory = nullptr;
    int32_t* adjust = nullptr;
    if (j->operand1 && j->operand1->isReg() && j->operand1->level == 1 &&
        registerClassOf(j->operand1.get()) == regclass::Index) {
      memory = &j->operand1;
      adjust = &j->adjust1;
    } else if (j->operand2 && j->operand2->isReg() && j->operand2->level == 1 &&
               registerClassOf(j->operand2.get()) == regclass::Index) {
      memory = &j->operand2;
      adjust = &j->adjust2;
    }
    if (!memory || !deadAfter(rest, i + 1, regclass::Index, 2, context)) return true;
    // BX must not be read by the instruction in any other way.
    const Operand* other = memory == &j->operand1 ? j->operand2.get() : j->operand1.get();
    if (usesRegister(other, regclass::Index)) return true;
    auto* mem = static_cast<RegOperand*>(memory->get());
    bool nearStatic = x->isVar() && x->level == -1 && x->symbol()->isStatic() && !x->symbol()->type->isFunction() &&
                      !liesInFarSegment(x->symbol());
    if (x->isIntConst()) {
      int64_t v = static_cast<const IntConst*>(x)->value;
      *adjust += static_cast<int32_t>(id == kAdd ? v : -v);
    } else if (id == kAdd && nearStatic && !mem->base && add->size2 == 2 && !add->adjust2 &&
               context.has(optbit::TemporaryRegisters)) {
      // The address of a near static object goes into the displacement.
      mem->base = x->symbol();
      *adjust += static_cast<const VarOperand*>(x)->offset;
    } else if (id == kAdd && isRegisterDirect(x) && add->size2 == 2 && !add->adjust2 &&
               (registerClassOf(x) == regclass::Si || registerClassOf(x) == regclass::Di) &&
               !(mem->flags & (opflag::PlusSi | opflag::PlusDi))) {
      mem->flags |= registerClassOf(x) == regclass::Si ? opflag::PlusSi : opflag::PlusDi;
    } else {
      return true;
    }
    kept.pop_back();
    changed = true;
    return true;
  });
  return changed;
}

}  // namespace

bool machineCleanups(IcodeList& body, OptimizerContext& context) {
  // Each round runs the first group of rewrites that changes anything over
  // every list, then starts again with fresh reference counts.
  bool renaming = context.has(optbit::RegisterRenaming);
  auto overLists = [&](auto&& rewrite) {
    bool changed = false;
    forEachList(body, [&](IcodeList& list) { changed |= rewrite(list); });
    return changed;
  };
  bool any = false;
  ReferenceCounts counts;
  for (;;) {
    counts.count(body, context);
    bool changed =
        (context.has(optbit::TemporaryMoves) && overLists([&](IcodeList& l) { return temporaryMoves(l, counts); })) ||
        (context.has(optbit::RegisterMoves) && overLists([&](IcodeList& l) { return registerMoves(l, counts); })) ||
        overLists([&](IcodeList& l) {
          bool renamed = renaming && registerRenaming(l, context);
          return foldAddresses(l, context) || renamed;
        });
    if (!changed) return any;
    any = true;
  }
}

}  // namespace kcc::passes
