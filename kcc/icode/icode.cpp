/*
 * Implements the behaviour of the intermediate-code records: building them, answering questions
 * about their operands and turning them into readable text. A listing starts in renderProgram,
 * where a record writes its position prefix through Icode::render and then its own body, and
 * blocks recurse into their items. Expression and jump records hold up to three operands, while
 * machine records carry operands with separately stored sizes. Label numbers, the nesting depth,
 * the machine text tables and the symbol detail level are process-wide, so records built or
 * rendered one after another affect each other's numbers and layout.
 */
#include "kcc/icode/icode.h"

#include <algorithm>
#include <cstdio>

#include "kcc/parse/context.h"

namespace kcc {

namespace {

// Any entry may be unset; the code below tests each one before calling it and falls back to a
// numeric text or to 0.
MachineTextTables machineTables;
// Raised by renderItems and lowered by the renderBody that called it, so the two must stay paired.
int renderDepth = 0;
int labels = 0;

// The result is cut at 255 characters. The values pass through C varargs, so they must match the
// conversions exactly and a std::string has to be passed as c_str().
std::string format(const char* fmt, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, fmt, values...);
  return buffer;
}

std::string operandText(const Operand* o) { return o ? o->render() : std::string("[null]"); }

std::string machineMnemonic(uint32_t id) {
  if (machineTables.mnemonic) {
    if (const char* m = machineTables.mnemonic(id)) return m;
  }
  return format("op%u", id);
}

// The size printed is the one given by the caller, not asked of the operand. A nonzero adjustment
// follows with its sign, so 4 gives "+4" and -2 gives "-2".
std::string machineOperandText(const Operand* o, int32_t size, int32_t adjust) {
  std::string text = format("%s(%d)", o->render().c_str(), size);
  if (adjust) text += format("%+d", adjust);
  return text;
}

// Lowers the symbol detail level while a machine record renders.
struct DetailLowered {
  // Paired with the destructor, so the level is restored on every way out of the scope. A level of
  // 11 becomes 10 here, which no longer passes the test for the long form in describeSymbol.
  DetailLowered() { --symbolDetailLevel(); }
  ~DetailLowered() { ++symbolDetailLevel(); }
};

}  // namespace

void setMachineTextTables(const MachineTextTables& tables) { machineTables = tables; }

uint32_t machineAttributes(uint32_t op) { return machineTables.attributes ? machineTables.attributes(op) : 0; }

int& symbolDetailLevel() {
  static int level = 0;
  return level;
}

int& labelCounter() { return labels; }

// The counters outlive a compilation, so without this call label numbers would carry on from the
// previous one. The detail level is left as it is.
void resetIcodeCounters() {
  labels = 0;
  renderDepth = 0;
}

// --- Icode ---------------------------------------------------------------------

Icode::Icode() : line(sourcePosition().line) {}

// Writes no line end; whoever renders a list of records adds it.
void Icode::render(std::string& out) const {
  out += format("%d,%d ", line, seq);
  renderBody(out);
}

uint16_t Icode::opcode(bool) const { return 0; }

// The pointer refers to the name inside the symbol, so it is valid only as long as the symbol is.
const std::string* Icode::symbolName() const {
  Symbol* s = symbol();
  return s ? &s->name : nullptr;
}

std::string describeSymbol(const Symbol* s) {
  if (!s) return "NULL";
  if (symbolDetailLevel() > 10) {
    std::string text = format("id=%u, name=[", s->id) + s->name + format("], scls=%Xh", s->storageClass);
    text += ", type=[" + (s->type ? s->type->text() : std::string("NULL")) + "]";
    text += ", value=[" + (s->value ? s->value->render() : std::string("NULL")) + "]";
    return text;
  }
  std::string text = s->name + " : " + typeText(s->type);
  if (s->storageClass) text += " : " + storageText(s->storageClass);
  if (s->value) text += " = " + s->value->render();
  text += format(" (size %d)", s->type->size());
  return text;
}

void IcodeDef::renderBody(std::string& out) const { out += "DEF " + describeSymbol(def); }

// Returns with the depth still raised; the caller lowers it, which lets each caller place its
// closing brace as it needs.
void IcodeBlock::renderItems(std::string& out) const {
  ++renderDepth;
  for (const IcodePtr& item : items) {
    out.append(static_cast<size_t>(renderDepth), '\t');
    item->render(out);
    out += "\n";
  }
}

void IcodeBlock::renderBody(std::string& out) const {
  out += "{\n";
  renderItems(out);
  // Lowered before the brace is indented, so that it lines up with the block's own record: items
  // at depth 2 close with a brace at depth 1.
  --renderDepth;
  out.append(static_cast<size_t>(std::max(renderDepth, 0)), '\t');
  out += "}";
}

void IcodeFunc::renderBody(std::string& out) const {
  out += "FUNC " + describeSymbol(function) + " {\n";
  renderItems(out);
  out += "}";
  --renderDepth;
}

void IcodeLoop::renderBody(std::string& out) const {
  out += "LOOP ";
  IcodeBlock::renderBody(out);
}

// The top label asks for a new number and the other two reuse it, so top has to be constructed
// first. With the counter at 6 the three become top_7, ent_7 and bot_7.
IcodeLoop::IcodeLoop()
    : topLabel(std::make_unique<IcodeLabel>("top", 0)),
      entLabel(std::make_unique<IcodeLabel>("ent", 1)),
      botLabel(std::make_unique<IcodeLabel>("bot", 1)) {
  kinds_ |= kind::Loop;
}

// --- Labels and jumps -----------------------------------------------------------

IcodeLabel::IcodeLabel(std::string s, int request) : stem(std::move(s)) {
  kinds_ |= kind::Label;
  // A request of 0 or less takes a new number, while a positive one shares the latest. A negative
  // request also stores the number negated, which name() shows with an L: -8 gives "_L8".
  if (request < 1) ++labels;
  number = request < 0 ? -labels : labels;
}

std::string IcodeLabel::name() const {
  return number < 0 ? stem + format("_L%d", -number) : stem + format("_%d", number);
}

void IcodeLabel::renderBody(std::string& out) const { out += "LABEL " + name(); }

void IcodeGoto::renderBody(std::string& out) const { out += "GOTO " + (target ? target->name() : std::string("?")); }

void IcodeGotoStmt::renderBody(std::string& out) const {
  out += "GOTO stt " + labelName;
  if (target) out += " (" + target->render() + ")";
}

void IcodeCall::renderBody(std::string& out) const {
  out += "CALL " + describeSymbol(callee) + format(" (argsz=%d)", argSize);
}

// Only the selector is compared; the table operand does not count as a reference.
bool IcodeSwitch::mayRefer(const Operand* o) const { return selector && selector->sameLocation(o, 100); }

void IcodeSwitch::renderBody(std::string& out) const {
  out += "SWITCH crit=[" + operandText(selector.get()) + "]" + format(", num=%d-%d", low, high);
  if (defaultLabel) out += ", defLabel=" + defaultLabel->render();
  out += format(", nullOffsetF=%d", nullOffset);
  out += ", array=[" + operandText(table.get()) + "]";
}

// --- IcodeExpr -------------------------------------------------------------------

IcodeExpr::IcodeExpr(uint16_t opcode, const Operand* d, const Operand* a, const Operand* b) : opcode_(opcode) {
  kinds_ |= kind::Expr;
  // The operands are cloned, so the record owns its copies and the caller keeps its own. Absent
  // ones leave their slot null.
  if (d) ops_[0] = d->clone();
  if (a) ops_[1] = a->clone();
  if (b) ops_[2] = b->clone();
}

uint32_t IcodeExpr::machAttributes() const {
  return machineTables.attributes ? machineTables.attributes(opcode_ & op::IdMask) : 0;
}

Operand* IcodeExpr::operand(int i) const { return i >= 0 && i < 3 ? ops_[i].get() : nullptr; }

// Leaves the slot empty, so a later query sees the operand as absent.
OperandPtr IcodeExpr::takeOperand(int i) { return i >= 0 && i < 3 ? std::move(ops_[i]) : nullptr; }

// Stores a clone, made before the old operand is replaced; putOperand takes over the one it is
// given instead.
void IcodeExpr::setOperand(int i, const Operand* o) {
  if (i >= 0 && i < 3) ops_[i] = o ? o->clone() : nullptr;
}

void IcodeExpr::putOperand(int i, OperandPtr o) {
  if (i >= 0 && i < 3) ops_[i] = std::move(o);
}

int IcodeExpr::operandCount() const {
  return (ops_[0] != nullptr) + (ops_[1] != nullptr) + (ops_[2] != nullptr);
}

bool IcodeExpr::isCommutative() const { return optable::swapped(opcode_ & op::IdMask) != 0; }

bool IcodeExpr::swapOperands() {
  // The table gives the opcode that fits the exchanged operands, with 0 meaning that no exchange
  // is possible and the record stays untouched. Bits outside the id mask, such as the signed bit,
  // are kept.
  uint16_t swapped = optable::swapped(opcode_ & op::IdMask);
  if (!swapped) return false;
  std::swap(ops_[1], ops_[2]);
  opcode_ = static_cast<uint16_t>((opcode_ & ~op::IdMask) | swapped);
  return true;
}

bool IcodeExpr::needsConversion() const { return ops_[0] && ops_[1] && !ops_[0]->type->equals(ops_[1]->type); }

int IcodeExpr::operandSize(int i) const {
  auto sizeOf = [](const OperandPtr& o) { return o ? o->size() : 0; };
  switch (i) {
    case 0:
    case 1:
    case 2:
      return sizeOf(ops_[i]);
    // Index 3 is no slot but asks for the larger of the two source sizes.
    case 3:
      return std::max(sizeOf(ops_[1]), sizeOf(ops_[2]));
    default:
      return 0;
  }
}

// Positive when the result is larger than its widest source, negative when it is smaller: a 4-byte
// result from 2-byte and 1-byte sources gives 4 - 2 = 2. Missing operands count as 0.
int IcodeExpr::widening() const { return operandSize(0) - operandSize(3); }

bool IcodeExpr::mayWrite(const Operand* o) const { return ops_[0] && ops_[0]->sameLocation(o, 100); }

// The destination is compared too, so a record that merely writes the location also answers true.
bool IcodeExpr::mayRefer(const Operand* o) const {
  for (const OperandPtr& mine : ops_)
    if (mine && mine->sameLocation(o, 100)) return true;
  return false;
}

// One floating operand in any slot is enough, so a conversion between floating and integer counts
// as well.
bool IcodeExpr::isFloat() const {
  for (const OperandPtr& mine : ops_)
    if (mine && mine->type->isFloating()) return true;
  return false;
}

void IcodeExpr::renderBody(std::string& out) const {
  uint16_t id = opcode_ & op::IdMask;
  if (id == op::Assign) {
    out += operandText(ops_[0].get()) + " = " + operandText(ops_[1].get());
  } else if (id == op::Push) {
    // A push keeps its value in the first source slot, not in the destination slot.
    out += "PUSH " + operandText(ops_[1].get());
  } else {
    out += operandText(ops_[0].get()) + " = " + operandText(ops_[1].get()) + " " + optable::text(id) + " " +
           operandText(ops_[2].get());
  }
  if (opcode_ & op::SignedBit) out += " (s)";
}

// A plain test has opcode 0 and one operand, in the first source slot. Both constructors leave the
// destination slot empty.
IcodeIf::IcodeIf(const Operand* tested, IcodeLabel* t, bool n) : IcodeExpr(0, nullptr, tested), target(t), negate(n) {
  kinds_ |= kind::If;
}

IcodeIf::IcodeIf(uint16_t comparison, const Operand* a, const Operand* b, IcodeLabel* t, bool n)
    : IcodeExpr(comparison, nullptr, a, b), target(t), negate(n) {
  kinds_ |= kind::If;
}

void IcodeIf::renderBody(std::string& out) const {
  uint16_t id = opcode_ & op::IdMask;
  out += "IF";
  if (negate) out += " NOT";
  out += " " + operandText(ops_[1].get()) + " " + (id ? std::string(optable::text(id)) : std::string("(no-opcd)")) +
         " " + operandText(ops_[2].get()) + " GOTO " + (target ? target->name() : std::string("?"));
  if (omitCmp) out += " OmitCMP";
  out += format(" (signF=%d)", (opcode_ & op::SignedBit) ? 1 : 0);
}

// --- Machine records -------------------------------------------------------------

MachInstr::MachInstr(uint32_t o, OperandPtr a, OperandPtr b) : op(o), operand1(std::move(a)), operand2(std::move(b)) {
  kinds_ |= kind::Mach;
  // Read from the members, because the parameters have already been moved from.
  if (operand1) size1 = operand1->size();
  if (operand2) size2 = operand2->size();
}

// Goes by position alone: the first operand counts as written whatever the instruction is.
bool MachInstr::mayWrite(const Operand* o) const { return operand1 && operand1->sameLocation(o, 100); }

bool MachInstr::mayRefer(const Operand* o) const {
  return (operand1 && operand1->sameLocation(o, 100)) || (operand2 && operand2->sameLocation(o, 100));
}

void MachInstr::renderBody(std::string& out) const {
  DetailLowered lowered;
  out += "ASM " + machineMnemonic(op);
  if (operand1 && operand2) {
    out += "  " + machineOperandText(operand1.get(), size1, adjust1) + ", " +
           machineOperandText(operand2.get(), size2, adjust2);
  } else if (operand1 || operand2) {
    out += operand1 ? "  " + machineOperandText(operand1.get(), size1, adjust1)
                    : "  " + machineOperandText(operand2.get(), size2, adjust2);
  }
}

void MachJump::renderBody(std::string& out) const {
  MachInstr::renderBody(out);
  out += " \xE2\x86\x92 " + (target ? target->name() : std::string("?"));
}

MachFloat::MachFloat(uint32_t f, OperandPtr o) : fop(f), operand(std::move(o)) {
  kinds_ |= kind::MachFloat;
  if (operand) size = operand->size();
}

void MachFloat::renderBody(std::string& out) const {
  DetailLowered lowered;
  // Both a missing table and an unknown id end in the numeric form "fop" plus the id.
  const char* m = machineTables.floatMnemonic ? machineTables.floatMnemonic(fop) : nullptr;
  out += " Float " + (m ? std::string(m) : format("fop%u", fop));
  if (operand) out += " " + machineOperandText(operand.get(), size, 0);
}

void MachHelperCall::renderBody(std::string& out) const {
  out += "SBR " + routine;
  if (inlineCopyBytes) out += format(" inline %d", inlineCopyBytes);
}

void MachSpecial::renderBody(std::string& out) const { out += format("Special %d", code); }

std::string LabelAddress::renderTail() const { return label ? label->name() : std::string("?"); }

std::string renderProgram(const IcodeList& program) {
  std::string text;
  for (const IcodePtr& record : program) {
    record->render(text);
    text += "\n";
  }
  return text;
}

}  // namespace kcc
