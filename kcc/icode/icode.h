#pragma once
// Records of the intermediate code: structural records (definitions,
// functions, blocks), three-address instructions, labels and jumps, calls,
// switches, inline assembler text, and the lowered machine records that the
// back end puts into the same body lists. Every record renders itself as one
// line of debugging text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kcc/framework/object_pool.h"
#include "kcc/icode/operands.h"

namespace kcc {

class Icode;
class IcodeLabel;

// The kind bits of the record classes.
namespace kind {
constexpr uint32_t Def = 0x1, Func = 0x2, Expr = 0x4, GotoStmt = 0x8, Goto = 0x10, If = 0x20, Label = 0x40;
constexpr uint32_t Call = 0x80, Block = 0x100, Loop = 0x200, Switch = 0x400, AsmText = 0x800, Mach = 0x1000;
constexpr uint32_t MachFloat = 0x2000, MachJump = 0x4000, HelperCall = 0x8000, Special = 0x10000;
}  // namespace kind
using IcodePtr = std::unique_ptr<Icode>;
// A body list, and the program list of top-level records: owns its records.
using IcodeList = std::vector<IcodePtr>;

// Operator ids of the intermediate code.
namespace op {
constexpr uint16_t Add = 1, Sub = 2, Mul = 3, Div = 4, Mod = 5, And = 6, Or = 7, Xor = 8, Shl = 9, Shr = 10;
constexpr uint16_t Eq = 11, Ne = 12, Lt = 13, Le = 14, Gt = 15, Ge = 16;
constexpr uint16_t Member = 17, Arrow = 18;
constexpr uint16_t AddressOf = 22, Minus = 24, Not = 25, Assign = 36, Push = 43, Return = 44, Comma = 48;
constexpr uint16_t SignedBit = 0x1000;
// On a machine record: a later record of its sequence reads the flags this
// one leaves (the carry of a multi-word addition), or this one reads the
// flags an earlier one left, so no rewrite may replace it by an instruction
// with other effects on the flags (a move of 0 by xor, an add of 1 by inc).
constexpr uint16_t KeepFlags = 0x2000;
constexpr uint16_t IdMask = 0xFFF;
inline bool isComparison(uint16_t id) { return (id & IdMask) >= Eq && (id & IdMask) <= Ge; }
}  // namespace op

// The operator table: text, swapped and negated counterparts, attribute.
namespace optable {
const char* text(uint16_t id);       // "?" for an id without a row
uint16_t swapped(uint16_t id);       // 0: not commutative
uint16_t negated(uint16_t id);       // comparisons only
uint16_t attribute(uint16_t id);
bool hasRow(uint16_t id);
}  // namespace optable

// Mnemonics and attributes of machine operations come from the target
// model; the back end installs them. Without them machine records render
// their numeric ids.
struct MachineTextTables {
  const char* (*mnemonic)(uint32_t op) = nullptr;
  const char* (*floatMnemonic)(uint32_t fop) = nullptr;
  uint32_t (*attributes)(uint32_t op) = nullptr;
};
void setMachineTextTables(const MachineTextTables& tables);
// The attribute word of a machine operation from the installed tables (0
// before they are installed or for an id without a row).
uint32_t machineAttributes(uint32_t op);

// Debugging detail of symbol descriptions: above 10 the detailed form.
int& symbolDetailLevel();

class Icode : public PooledObject {
 public:
  Icode();
  virtual ~Icode() = default;
  Icode(const Icode&) = delete;
  Icode& operator=(const Icode&) = delete;

  // What the record is: each class answers yes for itself and its bases.
  // (Plain tests of bits the constructors set: the passes ask them of
  // every record again and again.)
  bool isDef() const { return is(kind::Def); }
  bool isFunc() const { return is(kind::Func); }
  bool isExpr() const { return is(kind::Expr); }
  bool isGotoStmt() const { return is(kind::GotoStmt); }
  bool isGoto() const { return is(kind::Goto); }
  bool isIf() const { return is(kind::If); }
  bool isLabel() const { return is(kind::Label); }
  bool isCall() const { return is(kind::Call); }
  bool isBlock() const { return is(kind::Block); }
  bool isLoop() const { return is(kind::Loop); }
  bool isSwitch() const { return is(kind::Switch); }
  bool isAsmText() const { return is(kind::AsmText); }
  bool isMach() const { return is(kind::Mach); }
  bool isMachFloat() const { return is(kind::MachFloat); }
  bool isMachJump() const { return is(kind::MachJump); }
  bool isHelperCall() const { return is(kind::HelperCall); }
  bool isSpecial() const { return is(kind::Special); }

  // One line of debugging text ("%d,%d " line and sequence, then the record).
  void render(std::string& out) const;
  std::string render() const {
    std::string s;
    render(s);
    return s;
  }
  virtual std::string name() const { return {}; }
  virtual bool hasDest() const { return false; }
  virtual bool isMove() const { return false; }
  virtual void setOpcode(uint16_t) {}
  virtual uint16_t opcode(bool maskFlags = false) const;
  virtual uint32_t machAttributes() const { return 0; }
  virtual Operand* operand(int) const { return nullptr; }
  Operand* dest() const { return operand(0); }
  Operand* src1() const { return operand(1); }
  Operand* src2() const { return operand(2); }
  virtual OperandPtr takeOperand(int) { return nullptr; }
  OperandPtr takeDest() { return takeOperand(0); }
  OperandPtr takeSrc1() { return takeOperand(1); }
  OperandPtr takeSrc2() { return takeOperand(2); }
  virtual void setOperand(int, const Operand*) {}
  void setDest(const Operand* o) { setOperand(0, o); }
  void setSrc1(const Operand* o) { setOperand(1, o); }
  void setSrc2(const Operand* o) { setOperand(2, o); }
  virtual int operandCount() const { return 0; }
  // The records of a block, a loop or a function; none for the others.
  IcodeList* body();
  const IcodeList* body() const { return const_cast<Icode*>(this)->body(); }
  virtual Symbol* symbol() const { return nullptr; }
  const std::string* symbolName() const;
  virtual bool isCommutative() const { return false; }
  virtual bool swapOperands() { return false; }
  virtual bool needsConversion() const { return false; }
  virtual int widening() const { return 0; }
  virtual int operandSize(int) const { return 0; }
  virtual bool mayWrite(const Operand*) const { return true; }
  virtual bool mayRefer(const Operand*) const { return true; }
  virtual bool isFloat() const { return false; }
  virtual IcodeLabel* jumpTarget() const { return nullptr; }

  int32_t line;
  int32_t seq = 0;

 protected:
  // The kind bits of the record's classes (see kind::).
  uint32_t kinds_ = 0;
  bool is(uint32_t k) const { return (kinds_ & k) != 0; }
  virtual void renderBody(std::string& out) const = 0;
};

// A data object or a declared function.
class IcodeDef final : public Icode {
 public:
  explicit IcodeDef(Symbol* symbol) : def(symbol) { kinds_ |= kind::Def; }
  Symbol* symbol() const override { return def; }
  Symbol* def;
  int32_t offset = 0;  // frame or parameter offset, assigned by frame layout

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeBlock : public Icode {
 public:
  IcodeBlock() { kinds_ |= kind::Block; }
  IcodeList items;

 protected:
  void renderBody(std::string& out) const override;
  void renderItems(std::string& out) const;
};

class IcodeFunc final : public IcodeBlock {
 public:
  IcodeFunc() { kinds_ |= kind::Func; }
  Symbol* symbol() const override { return function; }
  Symbol* function = nullptr;
  int32_t frameSize = 0;
  int32_t paramSize = 0;
  int32_t savedRegCount = 0;
  std::string siVarName;
  std::string diVarName;

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeLabel final : public Icode {
 public:
  // request < 1 draws a new number first; a negative request marks the
  // label local (its number is negative).
  IcodeLabel(std::string stem, int request);
  std::string name() const override;
  bool mayRefer(const Operand*) const override { return false; }
  int32_t number;
  std::string stem;
  int32_t refCount = 0;

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeLoop final : public IcodeBlock {
 public:
  IcodeLoop();
  std::unique_ptr<IcodeLabel> topLabel, entLabel, botLabel;

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeExpr : public Icode {
 public:
  IcodeExpr(uint16_t opcode, const Operand* dest, const Operand* src1 = nullptr, const Operand* src2 = nullptr);
  bool hasDest() const override { return true; }
  bool isMove() const override { return (opcode_ & op::IdMask) == op::Assign; }
  void setOpcode(uint16_t code) override { opcode_ = code; }
  uint16_t opcode(bool maskFlags = false) const override { return maskFlags ? opcode_ & op::IdMask : opcode_; }
  uint32_t machAttributes() const override;
  Operand* operand(int i) const override;
  OperandPtr takeOperand(int i) override;
  void setOperand(int i, const Operand* o) override;
  // Stores the operand itself (no clone).
  void putOperand(int i, OperandPtr o);
  // The owning slot of operand i (0 dest, 1 src1, 2 src2).
  OperandPtr& operandSlot(int i) { return ops_[i]; }
  int operandCount() const override;
  bool isCommutative() const override;
  bool swapOperands() override;
  bool needsConversion() const override;
  int widening() const override;
  int operandSize(int i) const override;
  bool mayWrite(const Operand* o) const override;
  bool mayRefer(const Operand* o) const override;
  bool isFloat() const override;

 protected:
  void renderBody(std::string& out) const override;
  uint16_t opcode_;
  OperandPtr ops_[3];
};

class IcodeIf final : public IcodeExpr {
 public:
  IcodeIf(const Operand* tested, IcodeLabel* target, bool negate);
  IcodeIf(uint16_t comparison, const Operand* a, const Operand* b, IcodeLabel* target, bool negate);
  bool hasDest() const override { return false; }
  bool isMove() const override { return false; }
  bool mayWrite(const Operand*) const override { return false; }
  IcodeLabel* jumpTarget() const override { return target; }
  IcodeLabel* target;  // not owned
  uint8_t negate;
  uint8_t omitCmp = 0;
  // The type whose range a constant operand is checked against (the
  // other operand's type before widening), or none: then the operand's own.
  const Type* rangeType = nullptr;
  // Floating operands: the jump is also taken when they are unordered (a
  // NaN), as for != and for the negation of any other relation.
  uint8_t unordered = 0;

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeGoto : public Icode {
 public:
  explicit IcodeGoto(IcodeLabel* target) : target(target) { kinds_ |= kind::Goto; }
  bool mayWrite(const Operand*) const override { return false; }
  IcodeLabel* jumpTarget() const override { return target; }
  IcodeLabel* target;  // not owned

 protected:
  void renderBody(std::string& out) const override;
};

// A goto to a C statement label, resolved by the optimizer.
class IcodeGotoStmt final : public IcodeGoto {
 public:
  explicit IcodeGotoStmt(std::string label) : IcodeGoto(nullptr), labelName(std::move(label)) {
    kinds_ |= kind::GotoStmt;
  }
  std::string labelName;

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeCall final : public Icode {
 public:
  IcodeCall(Symbol* callee, int32_t argSize) : callee(callee), argSize(argSize) { kinds_ |= kind::Call; }
  Symbol* symbol() const override { return callee; }
  Symbol* callee;
  int32_t argSize;
  // The registers loaded with arguments before the call (regs bits).
  uint8_t argumentRegisters = 0;

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeSwitch final : public Icode {
 public:
  IcodeSwitch() { kinds_ |= kind::Switch; }
  bool mayRefer(const Operand* o) const override;
  IcodeLabel* jumpTarget() const override { return defaultLabel; }
  OperandPtr selector;
  OperandPtr table;
  int32_t low = 0;
  int32_t high = 0;
  IcodeLabel* defaultLabel = nullptr;
  int8_t nullOffset = 0;

 protected:
  void renderBody(std::string& out) const override;
};

// Inline assembler text, written to the output verbatim.
class IcodeAsmText final : public Icode {
 public:
  explicit IcodeAsmText(std::string text) : text(std::move(text)) { kinds_ |= kind::AsmText; }
  std::string text;

 protected:
  void renderBody(std::string&) const override {}
};

// --- Machine records ---------------------------------------------------------

class MachInstr : public Icode {
 public:
  MachInstr(uint32_t op, OperandPtr a = nullptr, OperandPtr b = nullptr);
  uint16_t opcode(bool maskFlags = false) const override {
    return static_cast<uint16_t>(maskFlags ? op & op::IdMask : op);
  }
  bool mayWrite(const Operand* o) const override;
  bool mayRefer(const Operand* o) const override;
  uint32_t op;
  OperandPtr operand1;
  int32_t size1 = 0;
  int32_t adjust1 = 0;
  OperandPtr operand2;
  int32_t size2 = 0;
  int32_t adjust2 = 0;
  // The immediate of an operation that takes one beside its two operands
  // (the 186 three-operand multiply).
  int32_t immediate = 0;

 protected:
  void renderBody(std::string& out) const override;
};

class MachJump final : public MachInstr {
 public:
  MachJump(uint32_t op, IcodeLabel* target, OperandPtr a = nullptr, OperandPtr b = nullptr)
      : MachInstr(op, std::move(a), std::move(b)), target(target) {
    kinds_ |= kind::MachJump;
  }
  bool mayWrite(const Operand*) const override { return false; }
  IcodeLabel* jumpTarget() const override { return target; }
  IcodeLabel* target;

 protected:
  void renderBody(std::string& out) const override;
};

class MachFloat final : public Icode {
 public:
  MachFloat(uint32_t fop, OperandPtr operand = nullptr);
  uint32_t fop;
  OperandPtr operand;
  int32_t size = 0;
  int32_t adjust = 0;

 protected:
  void renderBody(std::string& out) const override;
};

class MachHelperCall final : public Icode {
 public:
  // The registers a routine reads and changes when they are not known: every
  // scratch register.
  static constexpr uint8_t kUnknownRegisters = 0x80;
  MachHelperCall(std::string routine, int32_t argSize) : routine(std::move(routine)), argSize(argSize) {
    kinds_ |= kind::HelperCall;
  }
  std::string routine;
  int32_t argSize;
  // Registers (register-model bits) the routine reads and changes.
  uint8_t reads = kUnknownRegisters;
  uint8_t changes = kUnknownRegisters;
  // A near block copy written in place of the call: the bytes it copies
  // (0: a call). Its destination and then source addresses are pushed
  // before it, and it takes them off the stack.
  int32_t inlineCopyBytes = 0;
  // When set, the copy's addresses themselves instead of the pushes before
  // it (word operands that name neither SP nor a far segment), and whether
  // SI and DI must keep their values across it.
  OperandPtr copyTarget, copySource;
  int32_t targetAdjust = 0, sourceAdjust = 0;
  bool keepSi = true, keepDi = true;

 protected:
  void renderBody(std::string& out) const override;
};

class MachSpecial final : public Icode {
 public:
  // The stack of a variable-length array: SP set from AX (with the stack
  // check when it is on), and AX set to the SP of statements (below the
  // frame and the saved registers).
  static constexpr int32_t kSetStack = 4, kStatementStack = 5;
  explicit MachSpecial(int32_t code) : code(code) { kinds_ |= kind::Special; }
  int32_t code;  // 1 shl DX:AX by CL, 2 logical shr, 3 arithmetic shr; kSetStack, kStatementStack

 protected:
  void renderBody(std::string& out) const override;
};

inline IcodeList* Icode::body() { return isBlock() ? &static_cast<IcodeBlock*>(this)->items : nullptr; }

// The symbol description used by DEF, FUNC and CALL lines.
std::string describeSymbol(const Symbol* symbol);
// The whole program list as text, one record per line.
std::string renderProgram(const IcodeList& program);

// The label counter (starts at 0) and the render nesting depth.
int& labelCounter();
// Resets the process-wide counters of the model (between runs in tests).
void resetIcodeCounters();

}  // namespace kcc
