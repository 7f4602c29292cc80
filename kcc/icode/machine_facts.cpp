/*
 * Answers questions about where an operand lives and builds the pointer types those answers need,
 * without changing the operand. isFarMemory ties the rest together: isMemoryOperand filters first,
 * then registers, plain variables and pointed-to objects each get their own test.
 */
#include "kcc/icode/machine_facts.h"

namespace kcc {

bool liesInFarSegment(const Symbol* symbol) {
  if (!symbol || !symbol->isStatic()) return false;
  if (symbol->type->isFunction()) return false;
  return symbol->type->liesFar();
}

bool isMemoryOperand(const Operand* o) {
  if (!o) return false;
  if (o->isVar()) return o->level >= 0;
  if (o->isReg()) return o->level >= 1;
  return false;
}

const Type* withDistance(const Type* type, bool far) {
  uint16_t q = type->qualifiers() & ~qual::Distance;
  return type->withQualifiers(q | (far ? qual::Far : qual::Near));
}

const Type* pointerTypeOf(const Operand* indirect) {
  if (indirect->isVar()) {
    auto* var = static_cast<const VarOperand*>(indirect);
    if (var->offset == 0 && var->var->type->isPointerNotArray()) return var->var->type;
  }
  return pointerTo(indirect->type);
}

bool isFarMemory(const Operand* o) {
  if (!isMemoryOperand(o)) return false;
  if (o->isReg()) {
    uint32_t c = static_cast<const RegOperand*>(o)->regClass;
    // Access through SI or DI counts as near here, whatever distance the type states.
    if (c == regclass::Si || c == regclass::Di) return false;
    return o->type->liesFar();
  }
  if (o->level == 0) return liesInFarSegment(o->symbol());
  // Size alone decides: a 4-byte pointer has room for a segment, a 2-byte one does not.
  return pointerTypeOf(o)->size() == 4;
}

bool usesRegister(const Operand* o, uint32_t regClass) {
  if (!o || !o->isReg()) return false;
  auto* r = static_cast<const RegOperand*>(o);
  if (r->regClass == regClass) return true;
  // The added SI, DI or BX belongs to an address, so a register used directly stops here.
  if (r->level < 1) return false;
  if (regClass == regclass::Si) return (r->flags & opflag::PlusSi) != 0;
  if (regClass == regclass::Di) return (r->flags & opflag::PlusDi) != 0;
  if (regClass == regclass::Index) return (r->flags & opflag::PlusBx) != 0;
  return false;
}

}  // namespace kcc
