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

#include "kcc/icode/operands.h"

namespace kcc {

class Icode;
class IcodeLabel;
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

class Icode {
 public:
  Icode();
  virtual ~Icode() = default;
  Icode(const Icode&) = delete;
  Icode& operator=(const Icode&) = delete;

  virtual bool isDef() const { return false; }
  virtual bool isFunc() const { return false; }
  virtual bool isExpr() const { return false; }
  virtual bool isGotoStmt() const { return false; }
  virtual bool isGoto() const { return false; }
  virtual bool isIf() const { return false; }
  virtual bool isLabel() const { return false; }
  virtual bool isCall() const { return false; }
  virtual bool isBlock() const { return false; }
  virtual bool isLoop() const { return false; }
  virtual bool isSwitch() const { return false; }
  virtual bool isAsmText() const { return false; }
  virtual bool isMach() const { return false; }
  virtual bool isMachFloat() const { return false; }
  virtual bool isMachJump() const { return false; }
  virtual bool isHelperCall() const { return false; }
  virtual bool isSpecial() const { return false; }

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
  virtual IcodeList* body() { return nullptr; }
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
  virtual void renderBody(std::string& out) const = 0;
};

// A data object or a declared function.
class IcodeDef final : public Icode {
 public:
  explicit IcodeDef(Symbol* symbol) : def(symbol) {}
  bool isDef() const override { return true; }
  Symbol* symbol() const override { return def; }
  Symbol* def;
  int32_t offset = 0;  // frame or parameter offset, assigned by frame layout

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeBlock : public Icode {
 public:
  bool isBlock() const override { return true; }
  IcodeList* body() override { return &items; }
  IcodeList items;

 protected:
  void renderBody(std::string& out) const override;
  void renderItems(std::string& out) const;
};

class IcodeFunc final : public IcodeBlock {
 public:
  IcodeFunc() = default;
  bool isFunc() const override { return true; }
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
  bool isLabel() const override { return true; }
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
  bool isLoop() const override { return true; }
  std::unique_ptr<IcodeLabel> topLabel, entLabel, botLabel;

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeExpr : public Icode {
 public:
  IcodeExpr(uint16_t opcode, const Operand* dest, const Operand* src1 = nullptr, const Operand* src2 = nullptr);
  bool isExpr() const override { return true; }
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
  bool isIf() const override { return true; }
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
  explicit IcodeGoto(IcodeLabel* target) : target(target) {}
  bool isGoto() const override { return true; }
  bool mayWrite(const Operand*) const override { return false; }
  IcodeLabel* jumpTarget() const override { return target; }
  IcodeLabel* target;  // not owned

 protected:
  void renderBody(std::string& out) const override;
};

// A goto to a C statement label, resolved by the optimizer.
class IcodeGotoStmt final : public IcodeGoto {
 public:
  explicit IcodeGotoStmt(std::string label) : IcodeGoto(nullptr), labelName(std::move(label)) {}
  bool isGotoStmt() const override { return true; }
  std::string labelName;

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeCall final : public Icode {
 public:
  IcodeCall(Symbol* callee, int32_t argSize) : callee(callee), argSize(argSize) {}
  bool isCall() const override { return true; }
  Symbol* symbol() const override { return callee; }
  Symbol* callee;
  int32_t argSize;

 protected:
  void renderBody(std::string& out) const override;
};

class IcodeSwitch final : public Icode {
 public:
  bool isSwitch() const override { return true; }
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
  explicit IcodeAsmText(std::string text) : text(std::move(text)) {}
  bool isAsmText() const override { return true; }
  std::string text;

 protected:
  void renderBody(std::string&) const override {}
};

// --- Machine records ---------------------------------------------------------

class MachInstr : public Icode {
 public:
  MachInstr(uint32_t op, OperandPtr a = nullptr, OperandPtr b = nullptr);
  bool isMach() const override { return true; }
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

 protected:
  void renderBody(std::string& out) const override;
};

class MachJump final : public MachInstr {
 public:
  MachJump(uint32_t op, IcodeLabel* target, OperandPtr a = nullptr, OperandPtr b = nullptr)
      : MachInstr(op, std::move(a), std::move(b)), target(target) {}
  bool isMachJump() const override { return true; }
  bool mayWrite(const Operand*) const override { return false; }
  IcodeLabel* jumpTarget() const override { return target; }
  IcodeLabel* target;

 protected:
  void renderBody(std::string& out) const override;
};

class MachFloat final : public Icode {
 public:
  MachFloat(uint32_t fop, OperandPtr operand = nullptr);
  bool isMachFloat() const override { return true; }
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
  MachHelperCall(std::string routine, int32_t argSize) : routine(std::move(routine)), argSize(argSize) {}
  bool isHelperCall() const override { return true; }
  std::string routine;
  int32_t argSize;
  // Registers (register-model bits) the routine reads and changes.
  uint8_t reads = kUnknownRegisters;
  uint8_t changes = kUnknownRegisters;

 protected:
  void renderBody(std::string& out) const override;
};

class MachSpecial final : public Icode {
 public:
  explicit MachSpecial(int32_t code) : code(code) {}
  bool isSpecial() const override { return true; }
  int32_t code;  // 1 shl DX:AX by CL, 2 logical shr, 3 arithmetic shr

 protected:
  void renderBody(std::string& out) const override;
};

// The symbol description used by DEF, FUNC and CALL lines.
std::string describeSymbol(const Symbol* symbol);
// The whole program list as text, one record per line.
std::string renderProgram(const IcodeList& program);

// The label counter (starts at 0) and the render nesting depth.
int& labelCounter();
// Resets the process-wide counters of the model (between runs in tests).
void resetIcodeCounters();

}  // namespace kcc
