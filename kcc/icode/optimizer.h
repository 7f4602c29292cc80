#pragma once
// The optimizer: rewrites every function body of the program list in place
// through a fixed schedule of small passes, chooses register variables,
// hands the body to the lowering (instruction selection, supplied by the
// back end) and cleans up the machine records.
#include <cstdint>
#include <vector>

#include "kcc/icode/generator.h"
#include "kcc/icode/icode.h"

namespace kcc {

// Option bits of optimizeFlags that the passes consult.
namespace optbit {
constexpr uint32_t StrengthReduction = 0x1;     // "oasm"
constexpr uint32_t Identities = 0x2;            // "odn"
constexpr uint32_t AllAutomaticCounted = 0x4;   // "o", "ox"
constexpr uint32_t CommonSubexpressions = 0x8;  // "oge"
constexpr uint32_t AutoRegisters = 0x10;        // "or"
constexpr uint32_t ConditionReuse = 0x20;       // "ogc", "ov1"
constexpr uint32_t LoopRotation = 0x40;         // "ogl"
// Near block copies written in place instead of calling the copy routine,
// and strcpy of a string literal done as such a copy ("o", "omisc").
constexpr uint32_t InlineCopies = 0x100;
constexpr uint32_t RegisterMoves = 0x200;       // "opt2"
constexpr uint32_t RegisterRenaming = 0x400;    // "opt3"
constexpr uint32_t TemporaryMoves = 0x800;      // "opt4"
constexpr uint32_t JumpInversion = 0x1000;      // "opt5"
constexpr uint32_t UnusedLabels = 0x2000;       // "opt6"
// Compiler temporaries of machine instructions kept in free registers (on
// by default: "omisc" and "o" set it, "omisc:0" clears it).
constexpr uint32_t TemporaryRegisters = 0x4000;
// Automatic variables and temporaries left in the frame kept in registers
// over their live ranges, across labels and loops (on by default as well).
constexpr uint32_t FunctionRegisters = 0x8000;
constexpr uint32_t NoNullCheck = 0x10000000;    // "onp"
constexpr uint32_t NoAliasing = 0x20000000;     // "ona"
}  // namespace optbit

// What one module's optimization shares between its passes.
struct OptimizerContext {
  IcodeFunc* function = nullptr;
  // Top-level records made or moved by the passes; appended to the program
  // list after the last function.
  IcodeList extraRecords;
  // Anonymous constant objects, shared between equal constants.
  std::vector<Symbol*> constantPool;
  ProgramFeatures features;
  uint32_t flags = 0;
  // The "ret" label of the function being lowered, when one was made.
  IcodeLabel* returnLabel = nullptr;
  // Registers (register-model bits) that hold variables across labels in
  // the function being cleaned up: they are not dead where a straight run
  // of machine code ends.
  uint8_t longLivedRegisters = 0;
  // The module defines a function named strcpy (whose meaning is then its
  // own).
  bool definesStrcpy = false;
  bool has(uint32_t bit) const { return (flags & bit) != 0; }
};

// The steps of the lowering to machine records, supplied by the back end.
struct LoweringSteps {
  // Records with 8-byte integer operands, which no register holds.
  void (*lowerLongLong)(IcodeFunc&, OptimizerContext&) = nullptr;
  void (*prepareFloatOperands)(IcodeFunc&, OptimizerContext&) = nullptr;
  void (*prepareBlockMoves)(IcodeFunc&, OptimizerContext&) = nullptr;
  void (*emulateFloat)(IcodeFunc&, OptimizerContext&) = nullptr;
  void (*prepareAutomaticAddresses)(IcodeFunc&, OptimizerContext&) = nullptr;
  // Instruction selection, returns and indirect operands.
  void (*select)(IcodeFunc&, OptimizerContext&) = nullptr;
};

// Optimizes and lowers every function of the program list.
void runOptimizer(IcodeList& program, const ProgramFeatures& features, const LoweringSteps& lowering);

}  // namespace kcc
