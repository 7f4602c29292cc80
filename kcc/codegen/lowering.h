#pragma once
// The lowering of three-address records to machine records: the
// preparation rewrites that bring records into shapes the selector handles,
// the floating-point emulation, and instruction selection with its returns
// and indirect operands. The optimizer calls these steps in its schedule.
#include "kcc/codegen/target.h"
#include "kcc/icode/optimizer.h"

namespace kcc {

void lowerLongLong(IcodeFunc& function, OptimizerContext& context);
void prepareFloatOperands(IcodeFunc& function, OptimizerContext& context);
void prepareBlockMoves(IcodeFunc& function, OptimizerContext& context);
void emulateFloat(IcodeFunc& function, OptimizerContext& context);
void prepareAutomaticAddresses(IcodeFunc& function, OptimizerContext& context);
void selectInstructions(IcodeFunc& function, OptimizerContext& context);

// The steps above, for runOptimizer.
LoweringSteps loweringSteps();

// Helpers shared by the lowering files.
namespace lower {

// A new compiler temporary of the type (unqualified, near).
OperandPtr newTemporary(const Type* type, uint8_t flags = 0);
// A register operand of the class typed like the type (qualifiers dropped,
// pointer distance kept).
OperandPtr reg(uint32_t regClass, const Type* type);
// A record with the line of another.
template <typename T>
std::unique_ptr<T> at(std::unique_ptr<T> record, int32_t line) {
  record->line = line;
  return record;
}
// The address of a memory operand as a pointer of the wanted distance:
// the variable at level -1, or the pointer that an indirect operand goes
// through. Records needed to widen a near pointer are appended to `before`.
OperandPtr addressOf(const Operand* object, bool far, IcodeList& before, int32_t line);
// An anonymous constant object holding the constant (shared through the
// pool of the context).
OperandPtr constantObject(const Operand* constant, OptimizerContext& context);
// A move between two values that the coprocessor does not need: the same
// floating type on both sides of at most 4 bytes is copied as bits.
bool isBitCopy(const Icode& r);
// In a rewriteList step: the records `before`, the record and the records
// `after`, appended to the kept records.
void insertAround(IcodeList& kept, IcodePtr& record, IcodeList& before, IcodeList& after);
// The jumps after a floating compare (see target::floatTest), appended.
void floatJump(IcodeList& out, const target::FloatTest& test, IcodeLabel* to, int32_t line);

}  // namespace lower
}  // namespace kcc
