#pragma once
// Facts about operands that the lowering, the machine clean-ups and the
// assembly writer share: where an operand lives (memory, register, far
// segment) and the pointer through which an indirect operand is reached.
#include <cstdint>

#include "kcc/icode/operands.h"

namespace kcc {

// A static object placed in a far segment (addressed through ES).
bool liesInFarSegment(const Symbol* symbol);
// An operand read or written in memory: a variable by value or pointed-to,
// or a register used as a pointer.
bool isMemoryOperand(const Operand* o);
// A memory operand addressed through ES: a far static object, or the object
// of a far pointer.
bool isFarMemory(const Operand* o);
// The type of the pointer that an indirect operand (level 1) is reached
// through: the variable's own pointer type when the pointer is the whole
// variable, else a pointer to the operand's type.
const Type* pointerTypeOf(const Operand* indirect);
// Whether the operand is a register of the class, used directly or as a
// pointer, or a memory operand through that register as an extra index.
bool usesRegister(const Operand* o, uint32_t regClass);
// The register class of a register operand, else 0.
inline uint32_t registerClassOf(const Operand* o) {
  return o && o->isReg() ? static_cast<const RegOperand*>(o)->regClass : 0;
}
// The type with an explicit far or near distance on the object.
const Type* withDistance(const Type* type, bool far);

}  // namespace kcc
