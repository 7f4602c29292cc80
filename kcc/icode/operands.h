#pragma once
// Operands of the intermediate code: typed values used by instructions.
// Every operand has an indirection level: -1 the address of the location,
// 0 the value itself, 1 the object the value points at. Instructions store
// their own clones, so one operand object is never shared.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kcc/framework/object_pool.h"
#include "kcc/parse/symbols.h"
#include "kcc/parse/types.h"

namespace kcc {

class Operand;
class IcodeLabel;
using OperandPtr = std::unique_ptr<Operand>;

// Operand flag bits.
namespace opflag {
constexpr uint8_t ByteResult = 0x01;   // both operands of the operation were one byte wide
constexpr uint8_t FloatPrepared = 0x02; // temporary made by the floating-operand preparation
constexpr uint8_t PlusSi = 0x08;       // address through a register adds SI
constexpr uint8_t PlusDi = 0x10;       // ... adds DI
constexpr uint8_t PlusBx = 0x20;       // ... adds BX
}  // namespace opflag

// Register classes of RegOperand.
namespace regclass {
constexpr uint32_t Any = 0;               // "REG": chosen later
constexpr uint32_t Accumulator = 0x1000000;  // "AR": AX, or DX:AX
constexpr uint32_t Count = 0x2000000;     // "CX"
constexpr uint32_t Dx = 0x4000000;        // "DX": DX alone (temporaries kept in registers)
constexpr uint32_t Index = 0x10000000;    // "IR": BX
constexpr uint32_t Si = 0x20000000;
constexpr uint32_t Di = 0x40000000;
inline bool isAccumulator(uint32_t c) { return c == Accumulator; }
inline bool isAccumulatorOrIndex(uint32_t c) { return (c & 0x11000000) != 0; }
inline bool isIndexCapable(uint32_t c) { return (c & 0x70000000) != 0; }
const char* name(uint32_t c);
}  // namespace regclass

class Operand : public PooledObject {
 public:
  explicit Operand(const Type* type, int8_t level = 0) : type(type), level(level) {}
  virtual ~Operand() = default;
  virtual OperandPtr clone() const = 0;

  // What the operand is (plain tests of bits the constructors set: the
  // passes ask them of every operand again and again).
  bool isIntConst() const { return is(IntConstKind); }
  bool isFloatConst() const { return is(FloatConstKind); }
  bool isVar() const { return is(VarKind); }  // also bit-field operands
  bool isReg() const { return is(RegKind); }
  bool isBytes() const { return is(BytesKind); }
  bool isList() const { return is(ListKind); }
  inline bool isBitField() const;
  bool isDummy() const { return is(DummyKind); }
  bool isLabelAddress() const { return is(LabelAddressKind); }
  bool isConstant() const { return isIntConst() || isFloatConst(); }
  bool isLocation() const { return isVar() || isReg(); }

  // Whether both name the same location: depth >= 2 compares the location
  // (symbol or register class) only, depth 1 also offsets and levels, depth 0
  // also the types.
  virtual bool sameLocation(const Operand* other, int depth) const;
  std::string render() const;
  int32_t size() const { return type->size(); }

  // The symbol of a variable operand, else none.
  inline Symbol* symbol() const;
  // A constant, or the address of a static object.
  bool isImmediate() const;
  // A register operand used directly (level 0).
  bool isRegisterDirect() const { return isReg() && level == 0; }

  const Type* type;  // not owned
  int8_t level;
  uint8_t flags = 0;

 protected:
  // The kind bits of the operand's classes.
  enum : uint16_t {
    IntConstKind = 0x1,
    FloatConstKind = 0x2,
    VarKind = 0x4,
    RegKind = 0x8,
    BytesKind = 0x10,
    ListKind = 0x20,
    BitFieldKind = 0x40,
    DummyKind = 0x80,
    LabelAddressKind = 0x100,
  };
  uint16_t kinds_ = 0;
  bool is(uint16_t k) const { return (kinds_ & k) != 0; }
  std::string baseText() const;
  virtual std::string renderTail() const = 0;
  template <typename T>
  std::unique_ptr<T> copyBase(std::unique_ptr<T> op) const {
    op->level = level;
    op->flags = flags;
    return op;
  }
};

class IntConst final : public Operand {
 public:
  IntConst(const Type* type, int64_t value) : Operand(type), value(value) { kinds_ |= IntConstKind; }
  OperandPtr clone() const override { return copyBase(std::make_unique<IntConst>(type, value)); }
  int64_t value;

 protected:
  std::string renderTail() const override;
};

class FloatConst final : public Operand {
 public:
  FloatConst(const Type* type, double value) : Operand(type ? type : doubleType()), value(value) {
    kinds_ |= FloatConstKind;
  }
  OperandPtr clone() const override { return copyBase(std::make_unique<FloatConst>(type, value)); }
  double value;

 protected:
  std::string renderTail() const override;
};

// Abstract base of storage locations; `offset` is a byte displacement.
class LocOperand : public Operand {
 public:
  LocOperand(const Type* type, int32_t offset) : Operand(type), offset(offset) {}
  int32_t offset;
};

class VarOperand : public LocOperand {
 public:
  explicit VarOperand(Symbol* symbol, const Type* type = nullptr, int32_t offset = 0)
      : LocOperand(type ? type : symbol->type, offset), var(symbol) {
    kinds_ |= VarKind;
  }
  OperandPtr clone() const override {
    return copyBase(std::make_unique<VarOperand>(var, type, offset));
  }
  bool sameLocation(const Operand* other, int depth) const override;
  Symbol* var;  // not owned

 protected:
  std::string renderTail() const override;
};

class BitFieldOperand final : public VarOperand {
 public:
  BitFieldOperand(Symbol* symbol, const Type* type, int32_t offset, int32_t shift, uint32_t mask,
                  bool signedField = false)
      : VarOperand(symbol, type, offset), shift(shift), mask(mask), signedField(signedField) {
    kinds_ |= BitFieldKind;
  }
  OperandPtr clone() const override {
    return copyBase(std::make_unique<BitFieldOperand>(var, type, offset, shift, mask, signedField));
  }
  // A bit-field access (shift >= 0) is what isBitField() answers yes to.
  int32_t shift;  // negative: no longer a bit-field access
  uint32_t mask;
  bool signedField;  // read with sign extension

 protected:
  std::string renderTail() const override;
};

class RegOperand final : public LocOperand {
 public:
  RegOperand(const Type* type, uint32_t regClass, int32_t offset = 0) : LocOperand(type, offset), regClass(regClass) {
    kinds_ |= RegKind;
  }
  OperandPtr clone() const override {
    auto copy = std::make_unique<RegOperand>(type, regClass, offset);
    copy->base = base;
    return copyBase(std::move(copy));
  }
  bool sameLocation(const Operand* other, int depth) const override;
  uint32_t regClass;
  // A memory operand through the register (level 1) may add the address of
  // a near static object: [name+bx+offset].
  Symbol* base = nullptr;

 protected:
  std::string renderTail() const override;
};

// Literal bytes (string literal contents).
class BytesOperand final : public Operand {
 public:
  BytesOperand(const Type* type, std::string bytes) : Operand(type), bytes(std::move(bytes)) { kinds_ |= BytesKind; }
  OperandPtr clone() const override { return copyBase(std::make_unique<BytesOperand>(type, bytes)); }
  std::string bytes;

 protected:
  std::string renderTail() const override;
};

// An aggregate initializer: operands and nested lists.
class ListOperand final : public Operand {
 public:
  explicit ListOperand(const Type* type) : Operand(type) { kinds_ |= ListKind; }
  OperandPtr clone() const override;
  std::vector<OperandPtr> items;

 protected:
  std::string renderTail() const override;
};

// The address of a code label: an entry of a switch jump table.
class LabelAddress final : public Operand {
 public:
  LabelAddress(const Type* type, const IcodeLabel* label) : Operand(type, -1), label(label) {
    kinds_ |= LabelAddressKind;
  }
  OperandPtr clone() const override { return copyBase(std::make_unique<LabelAddress>(type, label)); }
  const IcodeLabel* label;  // not owned

 protected:
  std::string renderTail() const override;
};

// A placeholder standing in for a value that could not be formed.
class DummyOperand final : public Operand {
 public:
  explicit DummyOperand(const Type* type = nullptr) : Operand(type ? type : intType()) { kinds_ |= DummyKind; }
  OperandPtr clone() const override { return copyBase(std::make_unique<DummyOperand>(type)); }

 protected:
  std::string renderTail() const override { return "[dummy]"; }
};

inline bool Operand::isBitField() const {
  return is(BitFieldKind) && static_cast<const BitFieldOperand*>(this)->shift >= 0;
}

inline Symbol* Operand::symbol() const { return isVar() ? static_cast<const VarOperand*>(this)->var : nullptr; }

// The size in bytes of an initial value (constants by their type, bytes by
// their length, lists by the sum of their items).
int32_t valueSize(const Operand* value);

}  // namespace kcc
