// The text of operands in instructions and data: registers, memory
// references, addresses, integer and floating constants.
#include <bit>
#include <cstdio>
#include <cstring>

#include "kcc/codegen/asm_writer_internal.h"
#include "kcc/codegen/target.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/parse/context.h"

namespace kcc {

// Turns operands into assembler text. operandText branches on the kind of operand and, for
// registers and variables, on its level, which tells a direct register or an address from a memory
// reference with size prefix and brackets. The displacement picks one piece of a wider value, so a
// caller can print a long word by word, while data selects the plain forms for data definitions.
// An operand it cannot print is reported and becomes a question mark.
const char* sizeKeyword(int32_t size) {
  switch (size) {
    case 1: return "byte";
    case 2: return "word";
    case 4: return "dword";
    case 8: return "qword";
    case 10: return "tbyte";
    default: return nullptr;
  }
}

namespace {

std::string signedOffset(int32_t value) {
  if (!value) return {};
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%+d", value);
  return buffer;
}

std::string sizePrefix(int32_t size) {
  const char* k = sizeKeyword(size);
  return k ? std::string(k) + " ptr " : std::string();
}

std::string floatBitsText(double value, int32_t size) {
  char buffer[40];
  if (size == 4) {
    auto bits = std::bit_cast<uint32_t>(static_cast<float>(value));
    std::snprintf(buffer, sizeof buffer, "%04X%04Xh", bits >> 16, bits & 0xFFFF);
  } else {
    auto bits = std::bit_cast<uint64_t>(value);
    std::snprintf(buffer, sizeof buffer, "%04X%04X%04X%04Xh", static_cast<unsigned>(bits >> 48),
                  static_cast<unsigned>((bits >> 32) & 0xFFFF), static_cast<unsigned>((bits >> 16) & 0xFFFF),
                  static_cast<unsigned>(bits & 0xFFFF));
  }
  std::string text = buffer;
  // A number that starts with a letter would be read as a name, so a zero goes first: -1.0 at size
  // 4 gives BF800000h and is written 0BF800000h.
  if (text[0] >= 'A' && text[0] <= 'F') text.insert(text.begin(), '0');
  return text;
}

// Sizes of 8 and up skip the mask, because shifting a 64-bit one by 64 is undefined.
uint64_t maskTo(uint64_t value, int32_t size) { return size >= 8 ? value : value & ((1ULL << (size * 8)) - 1); }

}  // namespace

std::string AsmWriter::operandText(const Operand* o, int32_t size, int32_t displacement, bool data) const {
  if (!o) return {};
  if (o->isReg()) {
    auto* r = static_cast<const RegOperand*>(o);
    // At level 0 or below the register itself is meant, and a displacement equal to the size
    // selects its upper part.
    if (r->level <= 0) {
      if (size == 1) return target::registerName(r->regClass, 1, displacement == 1);
      if (size == 2) return target::registerName(r->regClass, 2, displacement == 2);
      report(1000, 8501);
      return "?";
    }
    std::string text = sizePrefix(size);
    if (isFarMemory(o)) text += "es:";
    text += "[";
    if (r->base) text += asmName(r->base) + "+";
    text += target::registerName(r->regClass, 2, false);
    if (r->flags & opflag::PlusBx) text += "+bx";
    if (r->flags & opflag::PlusSi) text += "+si";
    if (r->flags & opflag::PlusDi) text += "+di";
    text += signedOffset(r->offset + displacement) + "]";
    return text;
  }
  if (o->isVar()) {
    auto* v = static_cast<const VarOperand*>(o);
    const std::string& name = asmName(v->var);
    if (v->level < 0) {
      std::string location = name + signedOffset(v->offset);
      if (data) return location;
      // The second word of an address is its segment: the symbol's own for far objects and
      // functions, else the shared group.
      if (displacement >= 2) {
        bool far = liesInFarSegment(v->var) || v->var->type->isFunction();
        return far ? "seg " + name : std::string(options().groupName);
      }
      return "offset " + location;
    }
    std::string text = sizePrefix(size);
    if (isFarMemory(o)) text += "es:";
    return text + "[" + name + signedOffset(v->offset + displacement) + "]";
  }
  if (o->isIntConst()) {
    auto value = static_cast<uint64_t>(static_cast<const IntConst*>(o)->value);
    // The shift brings the wanted piece to the bottom: 0x12345678 with size 2 and displacement 2
    // gives 0x1234. From 8 on the piece is zero, since shifting 64 bits that far is undefined.
    value = displacement >= 8 ? 0 : value >> (8 * displacement);
    return hexNumber(maskTo(value, size));
  }
  if (o->isFloatConst()) {
    double value = static_cast<const FloatConst*>(o)->value;
    int32_t own = o->size();
    // An instruction takes a floating constant as two words of its 4-byte form: 1.0 gives 0 at
    // displacement 0 and 0x3F80 at 2.
    if (size == 2 && !data) {
      if (displacement != 0 && displacement != 2) {
        report(1000, 8502);
        return "?";
      }
      auto bits = std::bit_cast<uint32_t>(static_cast<float>(value));
      return hexNumber(displacement == 2 ? bits >> 16 : bits & 0xFFFF);
    }
    if (size == 4 || size == 8) return floatBitsText(value, size);
    if (own == 4 || own == 8) return floatBitsText(value, own);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%Lf", static_cast<long double>(value));
    return buffer;
  }
  if (o->isLabelAddress()) {
    const IcodeLabel* label = static_cast<const LabelAddress*>(o)->label;
    return data ? label->name() : "offset " + label->name();
  }
  report(1000, 8503);
  return "?";
}

}  // namespace kcc
