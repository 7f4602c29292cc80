// Procedure bodies: every lowered record as one or more instruction lines.
#include "kcc/codegen/asm_writer_internal.h"
#include "kcc/codegen/target.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/icode/register_model.h"
#include "kcc/icode/optimizer.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {

// Turns the lowered records of a procedure body into assembly lines on out_. body() walks a list
// and hands each record to record(), which picks the writer for its kind; a nested block leads
// back to body(). Machine instructions, compare-and-jump and floating records first pass
// loadSegmentFor(), which points ES at the segment of a far variable. esHolds_ remembers that
// variable so that the next access can skip the load, and it has to be cleared where ES may have
// changed. Lines closed by endRecord() can get the line comment; lines that bring their own line
// feed do not.
uint32_t classOf(const Operand* o) { return registerClassOf(o); }

// Level 0 means the variable's own storage is accessed. Its address alone (level -1) reads no
// memory and needs no segment register.
bool isFarVariable(const Operand* o) {
  return o && o->isVar() && o->level == 0 && liesInFarSegment(o->symbol());
}

const char* highRegisterOf(uint32_t regClass, int32_t size) {
  // The part above a register of the size: AH above AL, DX above AX.
  return target::registerName(regClass, size == 1 ? 1 : 2, true);
}

}  // namespace

// The label object lives only long enough to yield its name; the caller writes the name into the
// text itself.
std::string AsmWriter::newLocalLabel(const char* stem) {
  IcodeLabel label(stem, 0);
  return label.name();
}

void AsmWriter::body(IcodeList& list, int parameterBase) {
  int32_t lastLine = -1;
  for (IcodePtr& r : list) {
    // A marker is written only when the line changes. lastLine is local to this call, so a nested
    // block starts again with a marker of its own.
    if (options().modelVariant == 'c' && r->line != lastLine) {
      out_.write(printfText(";-N%d\n", r->line));
      lastLine = r->line;
    }
    record(*r, parameterBase);
  }
}

void AsmWriter::record(Icode& r, int parameterBase) {
  if (r.isDef()) {
    auto& def = static_cast<IcodeDef&>(r);
    // Only locals and parameters give text here; statics and functions are skipped.
    if (!def.def->isStatic() && !def.def->type->isFunction()) localDefinition(def, parameterBase);
    return;
  }
  // Tested before isMach(), which can hold for jumps too (loadSegmentFor() checks for that case);
  // otherwise machine() would receive the jump.
  if (r.isMachJump()) {
    auto& j = static_cast<MachJump&>(r);
    // Without operands the flags are already set by an earlier instruction, and only the
    // conditional jump is written.
    if (j.operand1 || j.operand2) {
      compareAndJump(j);
    } else {
      out_.line("", target::mnemonic(j.op), j.target->name() + "\n");
    }
    return;
  }
  if (r.isMach()) {
    machine(static_cast<MachInstr&>(r));
    return;
  }
  if (r.isMachFloat()) {
    floating(static_cast<MachFloat&>(r));
    return;
  }
  if (r.isLabel()) {
    out_.write(r.name() + ":");
    out_.endRecord(&r);
    // Other paths can reach a label with a different ES, so nothing is known about it from here
    // on.
    esHolds_ = nullptr;
    return;
  }
  if (r.isGoto()) {
    IcodeLabel* target = r.jumpTarget();
    // A jump to the end of the function returns right here.
    if (target && target == returnLabel_ && function_ && (options().optimizeFlags & optbit::FunctionRegisters)) {
      epilogue(*function_);
      return;
    }
    out_.line("", "jmp", target ? target->name() : std::string("?"));
    out_.endRecord(&r);
    return;
  }
  if (r.isBlock()) {
    // Inside a nested block the parameter base is 0, so offsets are used as the definitions give
    // them.
    body(*r.body(), 0);
    esHolds_ = nullptr;
    return;
  }
  if (r.isCall()) {
    call(static_cast<IcodeCall&>(r));
    return;
  }
  if (r.isHelperCall()) {
    helperCall(static_cast<MachHelperCall&>(r));
    return;
  }
  if (r.isSwitch()) {
    dispatch(static_cast<IcodeSwitch&>(r));
    return;
  }
  if (r.isSpecial()) {
    special(static_cast<MachSpecial&>(r));
    return;
  }
  if (r.isAsmText()) {
    out_.padTo(options().instrColumn);
    out_.write(static_cast<IcodeAsmText&>(r).text);
    out_.endRecord(&r);
    return;
  }
  report(1000, 8601);
}

void AsmWriter::localDefinition(const IcodeDef& def, int parameterBase) {
  const Symbol* s = def.def;
  if (s->type->qualifiers() & qual::Far) report(2970, 8602);
  // Offsets are relative to BP; parameters also get the base of the parameter area. With base 4 a
  // parameter at offset 0 becomes [bp+4], while a local at -2 stays [bp-2].
  int32_t offset = def.offset + ((s->storageClass & storage::Arg) ? parameterBase : 0);
  int32_t size = std::max<int32_t>(s->type->size(), 0);
  out_.line(asmName(s), "equ", printfText("[bp%+d]", offset));
  out_.padTo(40);
  out_.write(printfText("; size=%d\n", size));
  if (options().modelVariant == 'c') {
    std::string name;
    for (char c : s->name)
      if (c != '$') name += c;
    out_.write(printfText(";-B%+d:%d:", offset, size) + name + "\n");
  }
}

// --- Calls ----------------------------------------------------------------------------

void AsmWriter::call(const IcodeCall& c) {
  const Symbol* callee = c.callee;
  const Type* type = callee->type;
  // For a call through a pointer the function type is the pointer's target; it is needed below to
  // learn who removes the arguments.
  const Type* function = type->isFunction() ? type : type->target();
  if (type->isFunction()) {
    out_.line("", "call", printfText("%s ptr %s", type->liesFar() ? "far" : "near", asmName(callee).c_str()));
  } else {
    VarOperand pointer(const_cast<Symbol*>(callee));
    // The pointer itself may lie in a far segment, and ES must be ready before the call reads it.
    if (isFarVariable(&pointer)) loadSegmentFor(c, &pointer, nullptr);
    out_.line("", "call", operandText(&pointer, type->size(), 0));
  }
  out_.endRecord(&c);
  // The caller removes the arguments unless the function type says that the callee does. With no
  // function type known, the caller does it.
  if (!(function && function->calleeCleanup()) && c.argSize > 0) out_.line("", "add", printfText("sp,%d\n", c.argSize));
  // The callee may have loaded ES with something else.
  esHolds_ = nullptr;
}

// The destination and the source address are on the stack: they go into
// DI and SI, whose values are kept on the stack meanwhile (AX and CX carry
// them across).
void AsmWriter::inlineCopy(const MachHelperCall& h) {
  if (h.copyTarget) {
    directCopySetUp(h);
  } else {
    // The destination is on top of the stack, so it comes off first.
    out_.line("", "pop", "ax");
    out_.endRecord(&h);
    static constexpr std::pair<const char*, const char*> kSetUp[] = {
        {"xchg", "ax,di\n"}, {"pop", "cx\n"},  {"xchg", "cx,si\n"}, {"push", "cx\n"},
        {"push", "ax\n"},    {"push", "ds\n"}, {"pop", "es\n"}};
    // Step by step: DI takes the destination and AX the old DI; CX pops the source and trades it
    // for the old SI; then the old SI and the old DI are pushed. ES is set to DS because the
    // string moves write through ES:DI.
    for (auto [mnemonic, operands] : kSetUp) out_.line("", mnemonic, operands);
  }
  // Up to four words are moved one by one, more with a repeat count in CX. 7 bytes give three
  // movsw and a movsb; 11 bytes give a count of 5 and a movsb.
  int32_t words = h.inlineCopyBytes / 2;
  if (words > 4) {
    out_.line("", "mov", printfText("cx,%d\n", words));
    out_.line("", "rep", "movsw\n");
  } else {
    for (int32_t k = 0; k < words; ++k) out_.line("", "movsw", "\n");
  }
  if (h.inlineCopyBytes & 1) out_.line("", "movsb", "\n");
  // DI was pushed last, so it must be popped before SI.
  if (h.keepDi) out_.line("", "pop", "di\n");
  if (h.keepSi) out_.line("", "pop", "si\n");
  esHolds_ = nullptr;
}

// SI and DI saved where they must keep their values, then loaded with the
// source and the destination in an order that reads each before it is
// replaced.
void AsmWriter::directCopySetUp(const MachHelperCall& h) {
  std::vector<std::pair<const char*, std::string>> lines;
  if (h.keepSi) lines.push_back({"push", "si"});
  if (h.keepDi) lines.push_back({"push", "di"});
  const Operand* target = h.copyTarget.get();
  const Operand* source = h.copySource.get();
  // The register, if any, that already holds each address; load() then writes no move for an
  // address that is in place.
  uint8_t intoDi = regs::direct(target, 2, h.targetAdjust), intoSi = regs::direct(source, 2, h.sourceAdjust);
  auto load = [&](const char* reg, uint8_t bit, const Operand* o, int32_t adjust) {
    if (regs::direct(o, 2, adjust) != bit) lines.push_back({"mov", std::string(reg) + "," + operandText(o, 2, adjust)});
  };
  if (intoDi == regs::SI && intoSi == regs::DI) {
    // Each address sits in the other's register, so either order of two moves would destroy one of
    // them.
    lines.push_back({"xchg", "si,di"});
  } else if (!(regs::named(source, 2, h.sourceAdjust) & regs::DI)) {
    // The source does not use DI, so DI can be written first, and a target that is read through SI
    // is still intact at that point.
    load("di", regs::DI, target, h.targetAdjust);
    load("si", regs::SI, source, h.sourceAdjust);
  } else {
    // Here the source uses DI, so SI must be loaded before DI is overwritten. With the source in
    // DI and the target in BX: mov si,di, then mov di,bx.
    load("si", regs::SI, source, h.sourceAdjust);
    load("di", regs::DI, target, h.targetAdjust);
  }
  lines.push_back({"push", "ds"});
  lines.push_back({"pop", "es"});
  for (size_t k = 0; k < lines.size(); ++k) {
    // Only the first line is left open for endRecord(). There is always a first line, since the
    // push and pop that set ES are added in every case.
    out_.line("", lines[k].first, k == 0 ? lines[k].second : lines[k].second + "\n");
    if (k == 0) out_.endRecord(&h);
  }
}

void AsmWriter::helperCall(const MachHelperCall& h) {
  // A nonzero byte count means that the copy is written out in place and no routine is called.
  if (h.inlineCopyBytes) {
    inlineCopy(h);
    return;
  }
  out_.line("", "call", printfText("%s ptr %s", target::farHelpers() ? "far" : "near", h.routine.c_str()));
  out_.endRecord(&h);
  if (h.argSize != 0) out_.line("", "add", printfText("sp, %d\n", h.argSize));
  esHolds_ = nullptr;
}

void AsmWriter::dispatch(const IcodeSwitch& s) {
  const Operand* selector = s.selector.get();
  bool isSigned = selector->type->isSignedInteger();
  std::string dft = s.defaultLabel->name();
  // BX is compared with high - low as it stands, so the selector must arrive with the lowest case
  // already subtracted.
  out_.line("", "mov", "bx," + operandText(selector, 2, 0));
  out_.endRecord(&s);
  if (selector->size() == 4) {
    // A 4-byte selector in range has a zero high word.
    out_.line("", "cmp", operandText(selector, 2, 2) + ",0\n");
    out_.line("", "jne", dft + "\n");
    // With the high word known to be zero, the low word is an unsigned number; a signed test would
    // send 8000h and above to the default.
    isSigned = false;
  }
  if (options().optimizeFlags & optbit::FunctionRegisters) {
    // One unsigned test: a selector below the lowest case wraps above the
    // range.
    out_.line("", "cmp", "bx," + hexNumber(static_cast<uint32_t>(s.high - s.low)) + "\n");
    out_.line("", "ja", dft + "\n");
  } else {
    out_.line("", "cmp", "bx,0\n");
    out_.line("", isSigned ? "jl" : "jb", dft + "\n");
    out_.line("", "cmp", "bx," + hexNumber(static_cast<uint32_t>(s.high - s.low)) + "\n");
    out_.line("", isSigned ? "jg" : "ja", dft + "\n");
  }
  // Table entries are words, so the index is doubled to a byte offset: index 2 reads at offset 4.
  out_.line("", "shl", "bx,1\n");
  OperandPtr tableAddress = s.table->clone();
  // Level -1 makes the operand text the table's address instead of its contents.
  tableAddress->level = -1;
  out_.line("", "add", "bx," + operandText(tableAddress.get(), 2, 0) + "\n");
  // The table lies in the data group: its entries are read through DS.
  RegOperand entry(unsignedType()->withQualifiers(qual::Near), regclass::Index);
  entry.level = 1;
  // A zero entry marks a value in the range that has no case; jumping through it would land at
  // offset 0.
  if (s.nullOffset) {
    out_.line("", "cmp", operandText(&entry, 2, 0) + ",0\n");
    out_.line("", "je", dft + "\n");
  }
  out_.line("", "jmp", operandText(&entry, 2, 0) + "\n");
}

void AsmWriter::special(const MachSpecial& s) {
  if (s.code == MachSpecial::kSetStack) {
    out_.line("", "mov", "sp,ax");
    out_.endRecord(&s);
    // The check runs after SP has moved, so it sees the new stack pointer; AX is cleared before
    // the call.
    if (options().stackCheck) {
      out_.line("", "xor", "ax,ax\n");
      out_.line("", "call", std::string(target::kStackCheck) + "\n");
    }
    return;
  }
  if (s.code == MachSpecial::kStatementStack) {
    // Computes where SP stands between statements without touching SP. With a frame of 6 bytes and
    // two saved registers the text is [bp-10].
    out_.line("", "lea", printfText("ax,[bp-%d]", statementStack_));
    out_.endRecord(&s);
    return;
  }
  shiftLoop(s);
}

void AsmWriter::shiftLoop(const MachSpecial& s) {
  if (s.code < 1 || s.code > 3) {
    report(1000, 8603);
    return;
  }
  IcodeLabel top("shl_top", 0), ent("shl_ent", 1);
  // The count goes up by one and the loop is entered at its bottom, so that a count of 0 shifts
  // nothing: CL becomes 1, and loop brings it to 0 and falls through. A count of 3 makes three
  // rounds. The loop instruction counts in the whole of CX, so CH must be zero.
  out_.line("", "inc", "cl");
  out_.endRecord(&s);
  out_.line("", "jmp", ent.name() + "\n");
  if (s.code == 1) {
    // A left shift starts with the low word, whose top bit passes through the carry into DX; a
    // right shift starts with the high word for the same reason.
    out_.line(top.name() + ":", "shl", "ax,1\n");
    out_.line("", "rcl", "dx,1\n");
  } else {
    out_.line(top.name() + ":", s.code == 2 ? "shr" : "sar", "dx,1\n");
    out_.line("", "rcr", "ax,1\n");
  }
  out_.line(ent.name() + ":", "loop", top.name() + "\n");
  esHolds_ = nullptr;
}

// --- Machine instructions -----------------------------------------------------------

void AsmWriter::loadSegmentFor(const Icode& r, const Operand* first, const Operand* second) {
  const Operand* far = isFarVariable(first) ? first : isFarVariable(second) ? second : nullptr;
  // The memory goes by variable, not by segment, so a different variable loads ES again even if it
  // lies in the same segment.
  if (!far || far->symbol() == esHolds_) return;
  // BX carries the segment unless the instruction reads BX; then a register
  // the instruction does not use.
  auto uses = [&](uint32_t c) { return usesRegister(first, c) || usesRegister(second, c); };
  // A first operand that is BX itself is only a destination so far; it counts as read here when it
  // is used as a pointer.
  bool readsBx = usesRegister(second, regclass::Index) || (first && first->isReg() && first->level > 0 &&
                                                           usesRegister(first, regclass::Index));
  // A call may read an argument from BX.
  if (regs::callArguments(r) & regs::BX) readsBx = true;
  if (r.isMach()) {
    auto& m = static_cast<const MachInstr&>(r);
    // An instruction that also reads its destination needs the old value: add bx,x rules BX out as
    // the carrier, while mov bx,x overwrites BX anyway and leaves it free.
    if (usesRegister(first, regclass::Index) && (m.isMachJump() || !target::writesWithoutReading(m.op))) readsBx = true;
  }
  const char* scratch = "bx";
  // DX is the high part of the accumulator class, so it is taken only when neither operand uses
  // that class.
  if (readsBx) scratch = !uses(regclass::Count) ? "cx" : !uses(regclass::Accumulator) ? "dx" : "di";
  const std::string& name = asmName(far->symbol());
  // A segment register cannot take an immediate value, hence the detour through a general
  // register. Moves leave the flags alone, so this may stand between an instruction that sets the
  // carry and one that uses it. The assume line lets the assembler reach the variable through ES.
  out_.line("", "mov", printfText("%s,seg ", scratch) + name);
  out_.endRecord(&r);
  out_.line("", "mov", printfText("es,%s\n", scratch));
  out_.line("", "assume", "es:seg " + name + "\n");
  esHolds_ = far->symbol();
}

void AsmWriter::instructionLine(const char* mnemonic, const std::string& a, const std::string& b, const Icode& r) {
  // A single operand may come in either argument; with none, only the mnemonic is written.
  if (a.empty() && b.empty()) {
    out_.labelAndMnemonic("", mnemonic);
  } else {
    out_.line("", mnemonic, a.empty() ? b : a);
    if (!a.empty() && !b.empty()) {
      out_.write(",");
      out_.write(b);
    }
  }
  out_.endRecord(&r);
}

// Widens a register value in place from `from` to `to` bytes; the source
// type tells the signedness and whether a near pointer becomes a far one.
void AsmWriter::widenRegister(const Operand* reg, int32_t from, int32_t to, const Type* source, const Icode&) {
  uint32_t c = classOf(reg);
  const CompilerOptions& o = options();
  bool nearToFar = source->isPointer() && from == 2 && to == 4;
  if (nearToFar) {
    const char* low = target::registerName(c, 2, false);
    const char* high = target::registerName(c, 2, true);
    // A near pointer points into the data group, so the group's segment becomes the high word.
    out_.line("", "mov", printfText("%s,%s\n", high, o.groupName));
    // Unless this flag bit is set, a null pointer must stay null when it becomes far: offset 0
    // gets segment 0 as well, while 1234h keeps the group's segment.
    if (!(o.optimizeFlags & 0x10000000)) {
      std::string label = printfText("lab_G%d", nextGlobalLabel_++);
      out_.line("", "or", printfText("%s,%s\n", low, low));
      out_.line("", "jne", label + "\n");
      out_.line("", "xor", printfText("%s,%s\n", high, high));
      out_.write(label + ":\n");
    }
    return;
  }
  bool isSigned = source->isSignedInteger();
  if (!isSigned) {
    // Unsigned values are widened by clearing the upper registers; from 1 to 4 bytes both lines
    // apply, for example xor ah,ah and xor dx,dx.
    if (from == 1) out_.line("", "xor", printfText("%s,%s\n", highRegisterOf(c, 1), highRegisterOf(c, 1)));
    if (from <= 2 && to == 4) out_.line("", "xor", printfText("%s,%s\n", highRegisterOf(c, 2), highRegisterOf(c, 2)));
    return;
  }
  bool swap = c != regclass::Accumulator;
  // cbw and cwd work only on the accumulator, so a value in another register changes places with
  // AX and is swapped back at the end. AX gets its own value back that way.
  if (swap) out_.line("", "xchg", printfText("ax,%s\n", target::registerName(c, 2, false)));
  if (from == 1) {
    out_.labelAndMnemonic("", "cbw");
    out_.write("\n");
  }
  if (to == 4) {
    out_.labelAndMnemonic("", "cwd");
    out_.write("\n");
  }
  if (swap) out_.line("", "xchg", printfText("ax,%s\n", target::registerName(c, 2, false)));
}

void AsmWriter::machine(const MachInstr& m) {
  // The low 12 bits select the instruction. The bits above carry flags such as the signedness, so
  // the mnemonic lookups take the full m.op.
  uint32_t id = m.op & 0xFFF;
  if (id == mop::Nothing) return;
  const Operand* a = m.operand1.get();
  const Operand* b = m.operand2.get();
  int32_t s1 = m.size1, s2 = m.size2;
  // A move of a location onto itself writes nothing.
  if (id == mop::Mov && a && b && a->sameLocation(b, 1) && s1 == s2 && m.adjust1 == m.adjust2) return;
  loadSegmentFor(m, a, b);
  // Must come after loadSegmentFor(), which may just have set esHolds_ for this same instruction.
  if (a && a->isRegisterDirect() && regclass::isIndexCapable(classOf(a)) && (id == mop::Mov || id == mop::Lea))
    esHolds_ = nullptr;
  if (id == mop::Sahf) {
    instructionLine("sahf", "", "", m);
    return;
  }
  auto text = [&](const Operand* o, int32_t size, int32_t adjust) { return operandText(o, size, adjust); };
  const char* mn = target::mnemonic(m.op);
  const char* high = target::highMnemonic(m.op);
  bool immediate = b && b->isImmediate();
  // Writes a 4-byte operation as two words, the low one first because adc and sbb need its carry.
  // With lowOnly the high word is left untouched.
  auto pair = [&](const char* lowMnemonic, const char* highMnemonic, bool lowOnly) {
    instructionLine(lowMnemonic, text(a, 2, m.adjust1), text(b, 2, m.adjust2), m);
    if (!lowOnly) instructionLine(highMnemonic, text(a, 2, m.adjust1 + 2), text(b, 2, m.adjust2 + 2), m);
  };
  switch (id) {
    case mop::Mov: {
      // An immediate has no width of its own here; the size of the destination decides.
      if (immediate || s1 == s2) {
        if (s1 <= 2) instructionLine(mn, text(a, s1, m.adjust1), text(b, s1, m.adjust2), m);
        else pair(mn, mn, false);
        return;
      }
      if (s1 < s2) {
        // SI and DI have no byte halves: their low byte goes to a register
        // as the whole word.
        bool noByteHalf = s1 == 1 && b->isRegisterDirect() && (classOf(b) == regclass::Si || classOf(b) == regclass::Di);
        if (noByteHalf && a->isRegisterDirect() && classOf(a) != regclass::Si && classOf(a) != regclass::Di) {
          instructionLine(mn, text(a, 2, m.adjust1), text(b, 2, m.adjust2), m);
          return;
        }
        // Narrowing reads only the low bytes of the source, which lie at its lowest address, so
        // the displacement stays the same.
        if (s1 <= 2) instructionLine(mn, text(a, s1, m.adjust1), text(b, s1, m.adjust2), m);
        else pair(mn, mn, false);
        return;
      }
      // Widening at the register side.
      auto widensHere = [&](const Operand* o, int32_t from, int32_t to) {
        // BX can widen in place only from byte to word, since it has BH but no register above it
        // for a high word.
        return o && o->isRegisterDirect() &&
               (classOf(o) == regclass::Accumulator || (classOf(o) == regclass::Index && from == 1 && to == 2));
      };
      if (widensHere(b, s2, s1)) {
        widenRegister(b, s2, s1, b->type, m);
        // When the target is the same register, widening has already done the whole move.
        if (a->sameLocation(b, 2) && a->isRegisterDirect()) return;
        if (s1 <= 2) instructionLine(mn, text(a, s1, m.adjust1), text(b, s1, m.adjust2), m);
        else pair(mn, mn, false);
        return;
      }
      if (widensHere(a, s2, s1)) {
        // The narrow value is loaded first and then widened in the register, by the source's type:
        // a signed char goes to AX as a move to AL followed by cbw.
        instructionLine(mn, text(a, s2, m.adjust1), text(b, s2, m.adjust2), m);
        widenRegister(a, s2, s1, b->type, m);
        return;
      }
      // Neither side is a register that can be widened here, so no instruction sequence exists for
      // the move.
      report(1000, 8604);
      return;
    }
    case mop::Add:
    case mop::Sub:
    case mop::And:
    case mop::Or:
    case mop::Xor:
    case mop::Adc:
    case mop::Sbb: {
      // Arithmetic on a far pointer changes only its offset and never carries into the segment:
      // 2000:0FFFFh plus 1 is 2000:0000h.
      bool pointerOnly = (id == mop::Add || id == mop::Sub) && a->type->isPointer();
      if (immediate || s1 == s2 || s1 < s2) {
        if (s1 <= 2) instructionLine(mn, text(a, s1, m.adjust1), text(b, s1, m.adjust2), m);
        else pair(mn, high, pointerOnly);
        return;
      }
      instructionLine(mn, text(a, s2, m.adjust1), text(b, s2, m.adjust2), m);
      if (pointerOnly) return;
      // The narrower operand counts as zero above its own size, so the upper parts are combined
      // with 0 and take over the carry. From 1 to 4 bytes this writes a byte at +1 and then a word
      // at +2.
      for (int32_t part = s2; part < s1; part *= 2) {
        int32_t size = part == 1 ? 1 : 2;
        instructionLine(high, text(a, size, m.adjust1 + part), "0h", m);
      }
      return;
    }
    case mop::Mul:
    case mop::Div:
    case mop::Mod: {
      // A product needs the accumulator as wide as the factor, a division needs a dividend twice
      // as wide as the divisor: dividing by a word takes DX:AX.
      int32_t required = id == mop::Mul ? s2 : 2 * s2;
      if (s1 < required) {
        // The signedness comes from the instruction, not from the operand's type, so that the
        // widening agrees with the signed or unsigned mnemonic.
        const Type* from = (m.op & mop::Signed) ? (s1 == 1 ? basicType(basic::SChar) : intType())
                                                : (s1 == 1 ? basicType(basic::UChar) : unsignedType());
        widenRegister(a, s1, required, from, m);
      }
      instructionLine(mn, text(b, s2, m.adjust2), "", m);
      return;
    }
    case mop::Shl:
    case mop::Shr:
    case mop::Rcr:
    case mop::Rcl: {
      std::string count = text(b, 1, m.adjust2);
      if (s1 <= 2) {
        instructionLine(mn, text(a, s1, m.adjust1), count, m);
      } else if (id == mop::Shl) {
        // The carry hands exactly one bit from one word to the other, so the 4-byte forms need a
        // count of 1.
        instructionLine("shl", text(a, 2, m.adjust1), count, m);
        instructionLine("rcl", text(a, 2, m.adjust1 + 2), count, m);
      } else {
        // The high word goes first here, and with the record's own mnemonic, so that an arithmetic
        // shift keeps the sign.
        instructionLine(mn, text(a, 2, m.adjust1 + 2), count, m);
        instructionLine("rcr", text(a, 2, m.adjust1), count, m);
      }
      return;
    }
    case mop::Neg:
      if (s1 <= 2) {
        instructionLine(mn, text(a, s1, m.adjust1), "", m);
      } else {
        // The carry after the first neg is set unless the low word was zero. For 00010000h it is
        // clear and the high word 1 becomes 0FFFFh, giving 0FFFF0000h; for 1 it is set, and both
        // words become 0FFFFh.
        instructionLine("neg", text(a, 2, m.adjust1), "", m);
        instructionLine("adc", text(a, 2, m.adjust1 + 2), "0h", m);
        instructionLine("neg", text(a, 2, m.adjust1 + 2), "", m);
      }
      return;
    case mop::Not:
    case mop::Inc:
    case mop::Dec:
    case mop::Jmp:
      if (s1 <= 2) {
        instructionLine(mn, text(a, s1, m.adjust1), "", m);
      } else {
        instructionLine(mn, text(a, 2, m.adjust1), "", m);
        instructionLine(mn, text(a, 2, m.adjust1 + 2), "", m);
      }
      return;
    case mop::MulImmediate:
      instructionLine("imul", text(a, 2, m.adjust1),
                      text(b, 2, m.adjust2) + "," + printfText("%d", static_cast<int>(m.immediate)), m);
      return;
    case mop::Lea:
      instructionLine(mn, text(a, 2, m.adjust1), text(b, 2, m.adjust2), m);
      // lea yields only the offset; a far address also needs the data group's segment in the high
      // register.
      if (s1 == 4) out_.line("", "mov", printfText("%s,%s\n", target::registerName(classOf(a), 2, true), options().groupName));
      return;
    case mop::Push: {
      const Operand* o = b ? b : a;
      int32_t size = b ? s2 : s1;
      int32_t adjust = b ? m.adjust2 : m.adjust1;
      if (size <= 2) {
        // push has no byte form, so a byte operand is pushed as a whole word.
        instructionLine(mn, text(o, 2, adjust), "", m);
        return;
      }
      // The stack grows downward, so the highest word goes first and the value ends up in normal
      // memory order: 8 bytes are pushed from offsets 6, 4, 2 and 0.
      for (int32_t word = (size + 1) / 2 - 1; word >= 0; --word) instructionLine(mn, text(o, 2, adjust + 2 * word), "", m);
      return;
    }
    default:
      report(1000, 8605);
  }
}

namespace {

// Whether the bytes [at, at + size) of an integer constant are zero.
bool isZeroPart(const Operand* o, int32_t size, int32_t at) {
  // The limit on the position also keeps the shift below 64 bits, beyond which its result is
  // undefined.
  if (!o || !o->isIntConst() || at >= 8) return false;
  auto value = static_cast<uint64_t>(static_cast<const IntConst*>(o)->value) >> (8 * at);
  // The full 8-byte mask is a separate case because shifting by 64 is undefined. For 00050000h the
  // word at 0 is zero and the word at 2 is not.
  uint64_t mask = size >= 8 ? ~0ULL : (1ULL << (8 * size)) - 1;
  return (value & mask) == 0;
}

}  // namespace

void AsmWriter::compareAndJump(const MachJump& j) {
  const Operand* a = j.operand1.get();
  const Operand* b = j.operand2.get();
  loadSegmentFor(j, a, b);
  std::string target = j.target->name();
  uint32_t op = j.op;
  auto cmp = [&](int32_t size, int32_t part) {
    std::string left = operandText(a, size, j.adjust1 + part);
    // A register compared with 0: "or r,r" sets the same flags, shorter.
    if (a->isRegisterDirect() && isZeroPart(b, size, j.adjust2 + part) &&
        (options().optimizeFlags & optbit::FunctionRegisters)) {
      instructionLine("or", left, left, j);
      return;
    }
    instructionLine("cmp", left, operandText(b, size, j.adjust2 + part), j);
  };
  auto jump = [&](uint32_t id, const std::string& to) { out_.line("", target::mnemonic(id), to + "\n"); };
  if (j.size1 <= 2) {
    cmp(j.size1, 0);
    jump(op, target);
    return;
  }
  uint32_t id = op & 0xFFF;
  uint32_t sign = op & mop::Signed;
  if (id == op::Ne) {
    // One differing word is enough, so each comparison jumps to the target by itself.
    cmp(2, 0);
    jump(op::Ne, target);
    cmp(2, 2);
    jump(op::Ne, target);
    return;
  }
  std::string cnt = newLocalLabel("cnt");
  if (id == op::Eq) {
    cmp(2, 0);
    // Differing low words already settle the matter, so the high words are compared only when the
    // low ones are equal.
    jump(op::Ne, cnt);
    cmp(2, 2);
    jump(op::Eq, target);
  } else {
    // The high words can decide only by a strict difference; if they are equal, the low words must
    // decide. So <= tests the high words with < and > and keeps <= for the low words.
    uint32_t strict = (id == op::Le) ? op::Lt : (id == op::Ge) ? op::Gt : id;
    uint32_t opposite = strict == op::Lt ? op::Gt : op::Lt;
    cmp(2, 2);
    jump(strict | sign, target);
    jump(opposite | sign, cnt);
    // The low words carry no sign, so this jump drops the sign flag. For 00018000h <= 00017FFFh
    // the high words are equal, and 8000h <= 7FFFh fails as unsigned.
    cmp(2, 0);
    jump(id, target);
  }
  // The label is reached only from this comparison, after its segment load, so what is known about
  // ES still holds, unlike at a label record.
  out_.write(cnt + ":\n");
}

void AsmWriter::floating(const MachFloat& f) {
  const Operand* o = f.operand.get();
  loadSegmentFor(f, o, nullptr);
  if (f.fop == fop::StatusToFlags) {
    std::string t = operandText(o, f.size, f.adjust);
    instructionLine("fstsw", t, "", f);
    // The 8087 writes the word after the processor has gone on: wait for it
    // before reading the word.
    out_.labelAndMnemonic("", "fwait");
    out_.write("\n");
    // sahf copies AH, the high byte of the status word, into the flags. The coprocessor's
    // condition bits land in carry, parity and zero, where conditional jumps can test them.
    out_.line("", "mov", "ax," + t + "\n");
    out_.labelAndMnemonic("", "sahf");
    out_.write("\n");
    return;
  }
  // Selects the mnemonic's form: 0 for a floating operand, 1 for an integer or pointer in memory,
  // 2 for no operand.
  int form = 2;
  if (o) {
    if (o->type->isFloating()) form = 0;
    else if (o->type->isInteger() || o->type->isPointer()) form = 1;
    else report(1000, 8606);
  }
  instructionLine(target::floatMnemonic(f.fop, form), operandText(o, f.size, f.adjust), "", f);
  if (f.fop == fop::StoreControl) {
    // The control word is read by the next instruction: as after fstsw.
    out_.labelAndMnemonic("", "fwait");
    out_.write("\n");
  }
}

}  // namespace kcc
