#pragma once
// The operand value: the result of evaluating an expression.
#include <cstdint>

namespace kasm {

struct Symbol;

// Type codes as TYPE and PTR see them; the signed variants carry kSignedType.
enum : uint32_t {
  kTypeNone = 0,
  kTypeByte = 1,
  kTypeWord = 2,
  kTypeDword = 4,
  kTypeFword = 6,
  kTypeQword = 8,
  kTypeTbyte = 10,
  kTypeNear = 0xFFFF,
  kTypeFar = 0xFFFE,
  kTypeNear16 = 0xFF02,
  kTypeNear32 = 0xFF04,
  kTypeFar16 = 0xFF05,
  kTypeFar32 = 0xFF06,
  kSignedType = 0x10000,
};

inline uint32_t typeValue(uint32_t t) { return t & 0xFFFF; }
inline bool isCodeType(uint32_t t) { return typeValue(t) >= 0xFF00; }
inline bool isFarType(uint32_t t) {
  uint32_t v = typeValue(t);
  return v == kTypeFar || v == kTypeFar16 || v == kTypeFar32;
}

enum class RegClass : uint8_t { None, R8, R16, R32, Seg, Ctrl, Debug, Test, St, Mmx };

// Relocation kind of a relocatable value.
enum class Reloc : uint8_t {
  None,      // a plain label reference (memory or jump target)
  Offset,    // OFFSET label: the offset part
  SegBase,   // SEG label, a segment or group name: the frame number
  Low,       // LOW label: the low byte of the offset
  LowWord,   // LOWWORD label
};

enum ValueFlags : uint32_t {
  kVConst = 1u << 0,      // constant part present
  kVReloc = 1u << 1,      // refers to a relocatable symbol (sym)
  kVUndef = 1u << 2,      // an undefined forward reference is involved
  kVReg = 1u << 3,        // a register (reg, regClass)
  kVMem = 1u << 4,        // a memory operand (brackets, data label)
  kVOverride = 1u << 5,   // a segment-override register or frame is present
  kVType = 1u << 6,       // an explicit type (PTR) is present
  kVTypeValue = 1u << 7,  // the value is a type name used as a constant (BYTE, a structure)
  kVShort = 1u << 8,
  kVAddr16 = 1u << 9,
  kVAddr32 = 1u << 10,
  kVNoSbit = 1u << 11,
  kVString = 1u << 12,    // came from a string token (character constant)
  kVOverflow = 1u << 13,
  kVArg = 1u << 14,       // uses a procedure argument or local
  kVSegOverrideFrame = 1u << 15,  // the override is a segment or group name (frame)
};

struct Value {
  uint32_t flags = 0;
  int64_t num = 0;          // the constant part (33-bit signed range)
  Symbol* sym = nullptr;    // the relocatable symbol
  Symbol* frame = nullptr;  // frame from ":" with a segment or group name, or SEG
  Reloc reloc = Reloc::None;
  RegClass regClass = RegClass::None;
  int8_t reg = -1;          // register number 0-7 (register operand)
  int8_t base = -1;         // base register inside brackets (0-7)
  int8_t index = -1;        // index register inside brackets (0-7)
  uint8_t baseSize = 0;     // 2 or 4: address size of base/index registers
  uint8_t scale = 1;
  int8_t segReg = -1;       // segment-override register 0-5 (ES CS SS DS FS GS)
  uint32_t type = kTypeNone;
  Symbol* structType = nullptr;  // for a value of a structure type

  bool isConst() const { return !(flags & (kVReloc | kVReg | kVMem)) && !(flags & kVUndef); }
  bool isReg() const { return (flags & kVReg) && !(flags & kVMem); }
  bool hasIndex() const { return base >= 0 || index >= 0; }
};

}  // namespace kasm
