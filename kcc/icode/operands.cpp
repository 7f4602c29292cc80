/*
 * Gives operands a printed form and answers questions about them: whether two name the same
 * location, whether one is immediate, and how many bytes an initial value takes. A printed operand
 * starts with its type and a mark for its indirection level, and the class's own renderTail
 * supplies the rest; lists recurse by rendering their items. Location comparison is false by
 * default and is overridden for variables and registers.
 */
#include "kcc/icode/operands.h"

#include <cstdio>

namespace kcc {

namespace {

// snprintf stops at the end of the buffer, so a result has at most 63 characters.
std::string format(const char* fmt, auto... values) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, fmt, values...);
  return buffer;
}

// The sign is printed both ways: 4 gives [+4], -2 gives [-2], and 0 gives no text.
std::string offsetText(int32_t offset) { return offset ? format("[%+d]", offset) : std::string(); }

}  // namespace

const char* regclass::name(uint32_t c) {
  switch (c) {
    case Any: return "REG";
    case Accumulator: return "AR";
    case Index: return "IR";
    case Count: return "CX";
    case Dx: return "DX";
    case Si: return "SI";
    case Di: return "DI";
    default: return "?";
  }
}

bool Operand::sameLocation(const Operand*, int) const { return false; }

bool Operand::isImmediate() const {
  if (isConstant()) return true;
  Symbol* s = symbol();
  return s && level == -1 && s->isStatic();
}

std::string Operand::baseText() const {
  const char* mark = level < 0 ? "&" : level > 0 ? "*" : "";
  return "(" + typeText(type) + ")" + mark;
}

std::string Operand::render() const { return baseText() + renderTail(); }

std::string IntConst::renderTail() const { return std::to_string(static_cast<long long>(value)); }

std::string FloatConst::renderTail() const { return format("%Lf", static_cast<long double>(value)); }

bool VarOperand::sameLocation(const Operand* other, int depth) const {
  if (!other || !other->isVar()) return false;
  auto* o = static_cast<const VarOperand*>(other);
  // Symbols are matched by id, so the two pointers need not be equal.
  if (o->var->id != var->id) return false;
  if (depth >= 2) return true;
  if (o->offset != offset || o->level != level) return false;
  return depth >= 1 || o->type->equals(type);
}

std::string VarOperand::renderTail() const { return var->name + offsetText(offset); }

std::string BitFieldOperand::renderTail() const {
  std::string text = VarOperand::renderTail();
  if (shift >= 0) text += format(" [BIT s=%d,m=%Xh]", shift, mask);
  return text;
}

bool RegOperand::sameLocation(const Operand* other, int depth) const {
  if (!other || !other->isReg()) return false;
  auto* o = static_cast<const RegOperand*>(other);
  if (o->regClass != regClass) return false;
  if (depth >= 2) return true;
  // The added base symbol counts below depth 2 only: [a+bx] and [b+bx] match at depth 2, where the
  // register class decides alone.
  if (o->offset != offset || o->level != level || o->base != base) return false;
  return depth >= 1 || o->type->equals(type);
}

std::string RegOperand::renderTail() const {
  return (base ? base->name + "+" : std::string()) + regclass::name(regClass) + offsetText(offset);
}

std::string BytesOperand::renderTail() const {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    text += format(" %02X", static_cast<unsigned char>(bytes[i]));
    // The test follows the append, so 21 bytes are printed before the total length ends the text.
    if (i == 20) {
      text += format("...%d bytes", static_cast<int>(bytes.size()));
      break;
    }
  }
  return text;
}

OperandPtr ListOperand::clone() const {
  auto copy = std::make_unique<ListOperand>(type);
  for (const OperandPtr& item : items) copy->items.push_back(item->clone());
  return copyBase(std::move(copy));
}

std::string ListOperand::renderTail() const {
  std::string text = " { ";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) text += ", ";
    text += items[i]->render();
  }
  return text + " }";
}

int32_t valueSize(const Operand* value) {
  if (value->isBytes()) return static_cast<int32_t>(static_cast<const BytesOperand*>(value)->bytes.size());
  if (value->isList()) {
    int32_t total = 0;
    // Items count by their own sizes: 3 literal bytes and a 2-byte constant give 5.
    for (const OperandPtr& item : static_cast<const ListOperand*>(value)->items) total += valueSize(item.get());
    return total;
  }
  return value->size();
}

}  // namespace kcc
