#pragma once
// The target model shared by the lowering and the assembly writer: the
// machine and coprocessor operation tables, register names, the runtime
// helper routines, and the facts of the memory model.
#include <cstdint>
#include <memory>
#include <string>

#include "kcc/icode/icode.h"

namespace kcc {

// Machine operation ids beyond the operator ids that the intermediate code
// shares with the machine table.
namespace mop {
constexpr uint32_t Mov = 36, Lea = 22, Add = 1, Sub = 2, And = 6, Or = 7, Xor = 8;
constexpr uint32_t Mul = 3, Div = 4, Mod = 5, Shl = 9, Shr = 10, Rcr = 46, Neg = 24, Not = 25;
constexpr uint32_t Cmp = 40, Inc = 41, Dec = 42, Push = 43, Nothing = 44, Xchg = 45, Jmp = 47, Sahf = 52;
// Jump when the parity flag is set: after a floating compare, when the
// operands were unordered (a NaN).
constexpr uint32_t JumpParity = 60;
// 186 "imul reg,r/m,imm": the first operand (a word register) gets the
// second (a word register or memory) times the instruction's immediate.
constexpr uint32_t MulImmediate = 61;
// Add and subtract with the carry, and rotate left through it: the words
// above the lowest of a multi-word operation.
constexpr uint32_t Adc = 62, Sbb = 63, Rcl = 64;
constexpr uint32_t Signed = 0x1000;
constexpr uint32_t KeepFlags = op::KeepFlags;
}  // namespace mop

// Attribute bits of machine operations.
namespace mattr {
constexpr uint32_t WriteOnlyMask = 0x3;  // == 1: writes its first operand without reading it
constexpr uint32_t FixedRegisters = 0x100;  // uses AX and DX implicitly
constexpr uint32_t ImmediateAtFirstSize = 0x4000;
}  // namespace mattr

// Coprocessor operation ids.
namespace fop {
constexpr uint32_t Load = 49, StorePop = 50, Add = 1, Sub = 2, Mul = 3, Div = 4, ComparePop = 40;
constexpr uint32_t StoreStatus = 51, StatusToFlags = 53, LoadZero = 54;
// Control-word store and load: the truncating store of a floating value into
// an integer switches the rounding mode around the store.
constexpr uint32_t StoreControl = 56, LoadControl = 57;
}  // namespace fop

namespace target {

// How a floating comparison jumps. The compare leaves the flags as sahf
// does after "fcomp": CF for below, ZF for equal, and CF, ZF and PF all set
// when the operands are unordered. Relations are arranged as "above" tests
// (swapping the operands for < and <=) so that an unordered result never
// passes a test that must fail for it, and fails one that must pass.
struct FloatTest {
  bool swap = false;          // compare the second operand with the first
  uint32_t jump = 0;          // the unsigned conditional jump id (11 to 16)
  enum { kNone, kParityTaken, kParitySkips } parity = kNone;  // jp first: to the target, or over the jump
};
// For the comparison id (11 to 16) of an if whose jump is also taken when
// the operands are unordered (`unordered`) or not.
FloatTest floatTest(uint32_t comparison, bool unordered);

// Machine operation table. Lookups of an id without a row report 1000.
const char* mnemonic(uint32_t id);
const char* highMnemonic(uint32_t id);
int operandCount(uint32_t id);
uint32_t attributes(uint32_t id);  // 0 when the id has no row
bool writesWithoutReading(uint32_t id);

// Coprocessor table: form 0 memory real, 1 memory integer, 2 register/pop.
const char* floatMnemonic(uint32_t id, int form);

// The name of a register class for an access size (1 or 2) and half.
// Byte halves of SI and DI have no name; asking for one is an internal error.
const char* registerName(uint32_t regClass, int accessSize, bool high);

// Installs the mnemonic lookups into the intermediate code's renderer.
void installTextTables();

// Whether calls of helper routines (and the stack check) are far.
bool farHelpers();
// The processor directory of the runtime libraries ("8086" or "186").
const char* processorName();
// "small", "compact", "medium" or "large".
const char* modelName();

// Runtime helper routines.
constexpr const char* kMul4 = "sbr_mul4";
constexpr const char* kIMul4 = "sbr_imul4";
constexpr const char* kDiv4 = "__sbr_div4";
constexpr const char* kIDiv4 = "__sbr_idiv4";
constexpr const char* kMod4 = "__sbr_mod4";
constexpr const char* kIMod4 = "__sbr_imod4";
constexpr const char* kNearCopy = "__nmemcpy";
constexpr const char* kFarCopy = "__fmemcpy";
constexpr const char* kStackCheck = "__stack_chk";
// 8-byte integer helpers: operands by value, the result stored through the
// DGROUP offset pushed last.
constexpr const char* kMul8 = "__sbr_mul8";
constexpr const char* kDiv8 = "__sbr_div8";
constexpr const char* kIDiv8 = "__sbr_idiv8";
constexpr const char* kMod8 = "__sbr_mod8";
constexpr const char* kIMod8 = "__sbr_imod8";
constexpr const char* kShl8 = "__sbr_shl8";
constexpr const char* kShr8 = "__sbr_shr8";
constexpr const char* kSar8 = "__sbr_sar8";
// Conversions between 8-byte integers (signed "i8", unsigned "u8") and
// double ("d") or float ("f").
constexpr const char* kI8ToD = "__sbr_i8tod";
constexpr const char* kU8ToD = "__sbr_u8tod";
constexpr const char* kI8ToF = "__sbr_i8tof";
constexpr const char* kU8ToF = "__sbr_u8tof";
constexpr const char* kDToI8 = "__sbr_dtoi8";
constexpr const char* kDToU8 = "__sbr_dtou8";
constexpr const char* kFToI8 = "__sbr_ftoi8";
constexpr const char* kFToU8 = "__sbr_ftou8";

// A call of a helper routine (the emulator's too), with the registers the
// routine reads and changes: the compiler's helpers keep every register but
// their result, the emulator's routines keep SI and DI.
std::unique_ptr<MachHelperCall> helperCall(const std::string& routine, int32_t argSize);

// Emulator routine for loading (store=false) or storing a value of the type;
// reports 1000 for a type without one.
std::string emulatorLoadStore(const Type* type, bool store);

}  // namespace target
}  // namespace kcc
