// Preparation rewrites before instruction selection: floating operands the
// coprocessor can load and store, block moves through the copy routines,
// and addresses of automatic objects computed into pointer temporaries.
#include "kcc/codegen/lowering.h"
#include "kcc/codegen/target.h"
#include "kcc/icode/body_walk.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/icode/register_model.h"
#include "kcc/icode/semantics.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace lower {

// Rewrites three-address records so that instruction selection meets operand forms it can handle.
// Each pass walks the record lists through rewriteList and puts new records around, or in place
// of, the current one; a callback that returns false has already placed what it wants in the kept
// list. Integer operands of floating records are widened through temporaries, constants move into
// a pool held by the optimizer context and shared by value, and large moves become pushes and a
// copy routine call. loweringSteps only collects these passes and others into one table for its
// caller.
OperandPtr newTemporary(const Type* type, uint8_t flags) {
  Symbol* symbol = newSymbol(generateName(GeneratedKind::Temporary), temporaryType(type), storage::Tmp);
  auto var = std::make_unique<VarOperand>(symbol);
  var->flags = flags;
  return var;
}

// The patterns write to this register even when the value came from a const object, so const and
// volatile are dropped from its type.
OperandPtr reg(uint32_t regClass, const Type* type) {
  return std::make_unique<RegOperand>(type->withQualifiers(type->qualifiers() & ~(qual::Const | qual::Volatile)),
                                      regClass);
}

// A direct object yields its address at level -1 with no extra code, an indirect one yields the
// pointer it goes through. When far is asked for and that pointer is near, it is widened by an
// assignment appended to before, so the caller must emit that list ahead of the use.
OperandPtr addressOf(const Operand* object, bool far, IcodeList& before, int32_t line) {
  const Type* target = withDistance(object->type, far);
  if (object->level == 0) {
    OperandPtr address = object->clone();
    address->level = -1;
    address->type = pointerTo(target);
    address->flags = 0;
    return address;
  }
  // An indirect operand: its pointer.
  OperandPtr pointer = object->clone();
  pointer->level = 0;
  pointer->type = pointerTypeOf(object);
  pointer->flags = 0;
  if (pointer->size() == 4 || !far) return pointer;
  OperandPtr wide = newTemporary(pointerTo(target));
  before.push_back(at(std::make_unique<IcodeExpr>(op::Assign, wide.get(), pointer.get()), line));
  return wide;
}

OperandPtr constantObject(const Operand* constant, OptimizerContext& context) {
  const Type* type = constant->type->withQualifiers(0);
  OperandPtr value = constant->clone();
  value->type = type;
  value->level = 0;
  value->flags = 0;
  if (value->isIntConst()) {
    // The coprocessor loads signed integers of 2 and 4 bytes.
    auto* c = static_cast<IntConst*>(value.get());
    if (type->size() == 1) c->type = intType();
    // Read as a signed word, an unsigned 40000 would be -25536, so it is stored as a long.
    if (type->basicCode() == basic::UInt) c->type = longType();
    if (type->isPointer()) c->type = type->size() == 4 ? longType() : intType();
    type = c->type;
  }
  // Reuse needs the same unqualified type and the same kind of constant, since only then can both
  // values be read through one cast and compared.
  for (Symbol* s : context.constantPool) {
    const Operand* v = s->value;
    if (!s->type->withQualifiers(0)->equals(type) || v->isIntConst() != value->isIntConst()) continue;
    bool same = v->isIntConst() ? static_cast<const IntConst*>(v)->value == static_cast<const IntConst*>(value.get())->value
                                : static_cast<const FloatConst*>(v)->value == static_cast<const FloatConst*>(value.get())->value;
    if (same) return std::make_unique<VarOperand>(s);
  }
  Symbol* symbol = newSymbol(generateName(GeneratedKind::Anonymous), type->withQualifiers(qual::Const), storage::Static);
  // The constant leaves its unique_ptr here. Later calls compare against it through the symbol's
  // value, and the definition record is queued just once, when the object is created.
  setValue(symbol, value.release());
  context.constantPool.push_back(symbol);
  context.extraRecords.push_back(std::make_unique<IcodeDef>(symbol));
  return std::make_unique<VarOperand>(symbol);
}

// Such a move keeps the bits as they are, so it can go through ordinary registers with no
// coprocessor load or store.
bool isBitCopy(const Icode& r) {
  if (!r.isExpr() || r.isIf() || !r.isMove() || !r.dest() || !r.src1()) return false;
  const Type* d = r.dest()->type;
  const Type* s = r.src1()->type;
  return d->isFloating() && s->isFloating() && d->basicCode() == s->basicCode() && d->size() <= 4;
}

void insertAround(IcodeList& kept, IcodePtr& record, IcodeList& before, IcodeList& after) {
  appendRecords(kept, std::move(before));
  kept.push_back(std::move(record));
  appendRecords(kept, std::move(after));
}

}  // namespace lower

using namespace lower;

namespace {


bool isPlainExpr(const Icode& r) { return r.isExpr() && !r.isIf(); }

// The coprocessor and the emulator load and store signed integers only.
// These build the conversions of an unsigned long around a floating
// record, through a double temporary F (which lives in memory).
struct UnsignedLongConversion {
  OptimizerContext& context;
  int32_t line;

  OperandPtr constant(double value) {
    FloatConst c(doubleType(), value);
    return constantObject(&c, context);
  }
  OperandPtr asLong(const Operand* x) {
    OperandPtr view = x->clone();
    view->type = longType()->withQualifiers(x->type->qualifiers());
    return view;
  }
  OperandPtr newDouble() {
    OperandPtr f = newTemporary(doubleType(), opflag::FloatPrepared);
    f->symbol()->flags |= symflag::AddressTaken;
    return f;
  }
  void emit(IcodeList& out, std::unique_ptr<Icode> r) {
    r->line = line;
    out.push_back(std::move(r));
  }
  // The list owns the label; the raw pointer returned lets a jump emitted earlier with a null
  // target be pointed at it.
  IcodeLabel* label(IcodeList& out) {
    auto l = std::make_unique<IcodeLabel>("cvt", 0);
    IcodeLabel* raw = l.get();
    emit(out, std::move(l));
    return raw;
  }

  // F = X as a signed long; when X was 2^31 or more, F += 2^32.
  OperandPtr load(const Operand* x, IcodeList& before) {
    OperandPtr f = newDouble();
    OperandPtr view = asLong(x);
    IntConst zero(longType(), 0);
    // X = 0xFFFFFFFF loads as -1, and adding 4294967296 gives 4294967295. The test that follows
    // reads X, not F, so it is a plain long comparison.
    emit(before, std::make_unique<IcodeExpr>(op::Assign, f.get(), view.get()));
    auto test = std::make_unique<IcodeIf>(op::Ge | op::SignedBit, view.get(), &zero, nullptr, false);
    IcodeIf* jump = test.get();
    emit(before, std::move(test));
    OperandPtr c32 = constant(4294967296.0);
    emit(before, std::make_unique<IcodeExpr>(op::Add, f.get(), f.get(), c32.get()));
    jump->target = label(before);
    return f;
  }

  // X = F: below 2^31 F converts as a signed long; from 2^31 on, F - 2^31
  // (exact) converts and the top bit is set again.
  void store(const Operand* x, const Operand* f, IcodeList& after) {
    OperandPtr view = asLong(x);
    OperandPtr c31 = constant(2147483648.0);
    auto test = std::make_unique<IcodeIf>(op::Lt, f, c31.get(), nullptr, false);
    IcodeIf* small = test.get();
    emit(after, std::move(test));
    // For 3000000000 the difference is 852516352, or 0x32D05E00, which fits a signed long; the
    // exclusive or then gives 0xB2D05E00, the wanted value.
    emit(after, std::make_unique<IcodeExpr>(op::Sub, f, f, c31.get()));
    emit(after, std::make_unique<IcodeExpr>(op::Assign, view.get(), f));
    IntConst top(unsignedLongType(), 0x80000000LL);
    OperandPtr bits = x->clone();
    emit(after, std::make_unique<IcodeExpr>(op::Xor, bits.get(), bits.get(), &top));
    auto skip = std::make_unique<IcodeGoto>(nullptr);
    IcodeGoto* done = skip.get();
    emit(after, std::move(skip));
    small->target = label(after);
    emit(after, std::make_unique<IcodeExpr>(op::Assign, view.get(), f));
    done->target = label(after);
  }
};

}  // namespace

void prepareFloatOperands(IcodeFunc& function, OptimizerContext& context) {
  forEachList(function.items, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& current, IcodeList&, size_t) {
      Icode& record = *current;
      if (!record.isExpr() || !record.isFloat()) return true;
      auto& e = static_cast<IcodeExpr&>(record);
      uint16_t id = e.opcode(true);
      // Pushes, returns and bit copies just pass the value on, so of their operands only constants
      // are replaced here.
      bool passThrough = id == op::Push || id == op::Return || isBitCopy(e);
      IcodeList before, after;
      // For an unsigned int register as destination, the record writes a long temporary, then the
      // memory temporary takes its low word, and last the register is loaded from that. Putting
      // the register store straight into after would read the memory temporary too early.
      IcodePtr registerStore;
      // Slot 0 is the destination, whose conversions go after the record; slots 1 and 2 are
      // sources, converted before it.
      for (int k = 0; k < 3; ++k) {
        OperandPtr& slot = e.operandSlot(k);
        if (!slot) continue;
        if (slot->isVar()) slot->symbol()->flags |= symflag::AddressTaken;
        // An integer constant in a floating operation is its value as a
        // double (the coprocessor would read an unsigned one as signed).
        if (slot->isIntConst() && !passThrough && k > 0) {
          auto* c = static_cast<const IntConst*>(slot.get());
          slot = std::make_unique<FloatConst>(doubleType(), static_cast<double>(normalizeValue(c->value, c->type)));
        }
        if (slot->isConstant()) {
          slot = constantObject(slot.get(), context);
          continue;
        }
        if (passThrough) continue;
        if (slot->isRegisterDirect()) {
          // The coprocessor and the emulator reach memory only: a register
          // goes through a temporary in memory.
          OperandPtr m = newTemporary(slot->type, opflag::FloatPrepared);
          m->symbol()->flags |= symflag::AddressTaken;
          if (k == 0) {
            // Last of all, after the conversions into the temporary.
            registerStore = at(std::make_unique<IcodeExpr>(op::Assign, slot.get(), m.get()), record.line);
          } else {
            before.push_back(at(std::make_unique<IcodeExpr>(op::Assign, m.get(), slot.get()), record.line));
          }
          slot = std::move(m);
        }
        if (slot->type->isFloating() || !slot->isLocation()) continue;
        if (slot->type->basicCode() == basic::ULong) {
          UnsignedLongConversion convert{context, record.line};
          if (k == 0) {
            OperandPtr f = convert.newDouble();
            convert.store(slot.get(), f.get(), after);
            slot = std::move(f);
          } else {
            slot = convert.load(slot.get(), before);
          }
          continue;
        }
        const Type* wider = nullptr;
        // Signed int and long need no change. A byte is widened to int and an unsigned int to
        // long, whose signed range holds all its values.
        if (slot->size() == 1) wider = intType();
        else if (slot->type->basicCode() == basic::UInt) wider = longType();
        if (!wider) continue;
        OperandPtr t = newTemporary(wider, opflag::FloatPrepared);
        if (k == 0) {
          after.push_back(at(std::make_unique<IcodeExpr>(op::Assign, slot.get(), t.get()), record.line));
        } else {
          before.push_back(at(std::make_unique<IcodeExpr>(op::Assign, t.get(), slot.get()), record.line));
        }
        slot = std::move(t);
      }
      if (registerStore) after.push_back(std::move(registerStore));
      insertAround(kept, current, before, after);
      return false;
    });
  });
}

void prepareBlockMoves(IcodeFunc& function, OptimizerContext& context) {
  forEachList(function.items, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& current, IcodeList&, size_t) {
      Icode& record = *current;
      if (!isPlainExpr(record) || !record.isMove()) return true;
      const Operand* d = record.dest();
      const Operand* a = record.src1();
      if (!d || !a) return true;
      int32_t larger = std::max(d->size(), a->size());
      // Sizes 1, 2 and 4 are left as ordinary moves; 3 bytes and anything above 4 are copied as a
      // block.
      if (larger != 3 && larger <= 4) return true;
      // A move between different floating formats, or between a floating and an integer type, is a
      // conversion, so copying bytes would be wrong.
      bool floating = d->type->isFloating() || a->type->isFloating();
      if (floating && !(d->type->isFloating() && a->type->isFloating() && d->type->basicCode() == a->type->basicCode()))
        return true;
      int32_t line = record.line;
      // One far operand makes both addresses far, as the copy routine takes them in one form.
      bool far = isFarMemory(d) || isFarMemory(a);
      IcodeList sequence;
      // The smaller size bounds the copy, so neither object is overrun.
      IntConst count(intType(), std::min(d->size(), a->size()));
      // Both addresses come first, because a near pointer may add a widening assignment to the
      // sequence, which has to run before the pushes.
      OperandPtr source = addressOf(a, far, sequence, line);
      OperandPtr target = addressOf(d, far, sequence, line);
      if (!far && context.has(optbit::InlineCopies)) {
        sequence.push_back(at(std::make_unique<IcodeExpr>(op::Push, nullptr, source.get()), line));
        sequence.push_back(at(std::make_unique<IcodeExpr>(op::Push, nullptr, target.get()), line));
        // No count is pushed in this form; it travels in inlineCopyBytes, and the record's
        // register sets are overwritten to match.
        auto copy = target::helperCall(target::kNearCopy, 0);
        copy->inlineCopyBytes = static_cast<int32_t>(count.value);
        copy->reads = 0;
        copy->changes = regs::AX | regs::CX | regs::ES;
        sequence.push_back(at(std::move(copy), line));
        appendRecords(kept, std::move(sequence));
        return false;
      }
      sequence.push_back(at(std::make_unique<IcodeExpr>(op::Push, nullptr, &count), line));
      sequence.push_back(at(std::make_unique<IcodeExpr>(op::Push, nullptr, source.get()), line));
      sequence.push_back(at(std::make_unique<IcodeExpr>(op::Push, nullptr, target.get()), line));
      // The argument size covers the count and two pointers: 2 + 4 + 4 = 10 when far, 2 + 2 + 2 =
      // 6 when near.
      sequence.push_back(at(target::helperCall(far ? target::kFarCopy : target::kNearCopy, far ? 10 : 6), line));
      appendRecords(kept, std::move(sequence));
      return false;
    });
  });
}

void prepareAutomaticAddresses(IcodeFunc& function, OptimizerContext&) {
  forEachList(function.items, [&](IcodeList& list) {
    rewriteList(list, [&](IcodeList& kept, IcodePtr& current, IcodeList&, size_t) {
      Icode& record = *current;
      if (!record.isExpr() || record.opcode(true) == op::AddressOf) return true;
      auto& e = static_cast<IcodeExpr&>(record);
      IcodeList before, after;
      for (int k = 1; k <= 2; ++k) {
        OperandPtr& slot = e.operandSlot(k);
        // Level -1 is an address. That of a static object is a constant and stays, while that of
        // an automatic depends on the frame and must be computed at run time.
        if (!slot || !slot->isVar() || slot->level != -1 || slot->symbol()->isStatic()) continue;
        OperandPtr t = newTemporary(slot->type);
        auto address = std::make_unique<IcodeExpr>(op::AddressOf, t.get(), slot.get());
        address->line = record.line;
        // The mark must be set while the slot still holds the object, before the temporary
        // replaces it.
        slot->symbol()->flags |= symflag::AddressTaken;
        before.push_back(std::move(address));
        slot = std::move(t);
      }
      insertAround(kept, current, before, after);
      return false;
    });
  });
}

LoweringSteps loweringSteps() {
  LoweringSteps steps;
  steps.lowerLongLong = lowerLongLong;
  steps.prepareFloatOperands = prepareFloatOperands;
  steps.prepareBlockMoves = prepareBlockMoves;
  steps.emulateFloat = emulateFloat;
  steps.prepareAutomaticAddresses = prepareAutomaticAddresses;
  steps.select = selectInstructions;
  return steps;
}

}  // namespace kcc
