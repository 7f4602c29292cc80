// Variable-length arrays: an automatic array of a block whose count is no
// constant. Its storage is taken from the stack when the declaration is
// reached: the stack pointer goes down from the bottom of the latest such
// array still in scope (or from the stack pointer of statements, the
// bottom of the frame) by the size rounded up to whole words. So every
// array starts from the same place each time its declaration is reached
// again (in a loop, after a jump back), and the stack never grows by
// repeating; the storage goes back at the latest when the function returns.
// The array's name stands for a constant pointer to that storage, and its
// size in bytes is kept in a variable of its own for sizeof.
#include "kcc/icode/generator.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {

// The name under which the latest variable-length array of each scope is
// declared (no identifier is spelled so): the next one goes below it.
const char* const kLatestArray = "#array";

}  // namespace

bool mentionsNames(const ExpressionNode* e) {
  if (!e || e->is(NodeKind::Constant) || e->is(NodeKind::String)) return false;
  bool operation = e->is(NodeKind::Unary) || e->is(NodeKind::Infix) || e->is(NodeKind::Cast);
  // Other nodes (names, calls, subscripts, choices) count as naming something.
  if (!operation) return true;
  return mentionsNames(e->first()) || mentionsNames(e->second());
}

bool IcodeGenerator::variableCountAllowed(const ExpressionNode* declarator, const DeclaratorRecord* record) const {
  // The count that is no constant must be the declarator's outermost one,
  // of the declared name itself (int a[n][4], not int a[4][n] or int (*p)[n]).
  bool outermost = !declarator || isAbsent(declarator) || declarator->is(NodeKind::Identifier);
  if (!outermost) return false;
  if (parameterDepth_ > 0) return true;  // the array becomes a pointer
  return blockDeclarators_ && record;
}

void IcodeGenerator::declareVariableArray(DeclaratorRecord& record) {
  ScopedTable<Symbol>& table = state_.scopes.identifiers;
  const Type* element = record.type->target();
  bool automatic = !state_.scopes.atFileLevel() && !(record.storageClass & (storage::Static | storage::Extern));
  if (!automatic) report(3210, 4733, record.name);
  else if (record.initializer) report(3220, 4734, record.name);
  reportLaterFeature(5490, 4735);
  // The name is a constant pointer to the first element.
  const Type* type = pointerTo(element)->withQualifiers(qual::Const);
  if (options().farData) type = type->withQualifiers(type->qualifiers() | qual::Near);
  Symbol* array = newSymbol(record.name, type, 0);
  if (options().farData) array->flags |= symflag::NearOnStack;
  table.declare(record.name, array);
  emit(std::make_unique<IcodeDef>(array));
  if (!automatic || element->size() <= 0) return;

  OperandPtr count = toRvalue(generateExpression(record.variableCount));
  if (!count->type->isInteger()) {
    if (!count->type->isUndefined()) report(2600, 4736);
    return;
  }
  count = convertValue(std::move(count), unsignedType());
  IntConst elementSize(unsignedType(), element->size());
  OperandPtr bytes = arithmetic(op::Mul, std::move(count), elementSize.clone());
  Symbol* size = newSymbol(generateName(GeneratedKind::Temporary), unsignedType(), 0);
  emit(std::make_unique<IcodeDef>(size));
  VarOperand sizeVariable(size);
  emitExpr(op::Assign, &sizeVariable, bytes.get());
  state_.variableArraySizes[array] = size;

  IntConst one(unsignedType(), 1), words(unsignedType(), 0xFFFE);
  OperandPtr even = arithmetic(op::And, arithmetic(op::Add, sizeVariable.clone(), one.clone()), words.clone());
  RegOperand accumulator(unsignedType(), regclass::Accumulator);
  OperandPtr base;
  if (const auto* latest = table.lookup(kLatestArray)) {
    base = convertValue(std::make_unique<VarOperand>(latest->object), unsignedType());
  } else {
    emit(std::make_unique<MachSpecial>(MachSpecial::kStatementStack));
    base = makeTemporary(unsignedType());
    emitExpr(op::Assign, base.get(), &accumulator);
  }
  OperandPtr bottom = arithmetic(op::Sub, std::move(base), std::move(even));
  emitExpr(op::Assign, &accumulator, bottom.get());
  emit(std::make_unique<MachSpecial>(MachSpecial::kSetStack));
  // The storage lies in the stack, in DGROUP: a near address, made far as
  // the model's pointers are.
  const Type* nearElement = element->withQualifiers((element->qualifiers() & ~qual::Distance) | qual::Near);
  OperandPtr address = convertValue(std::move(bottom), pointerTo(nearElement));
  address = convertValue(std::move(address), pointerTo(element));
  VarOperand name(array);
  emitExpr(op::Assign, &name, address.get());
  table.declare(kLatestArray, array);
}

OperandPtr IcodeGenerator::variableArraySize(const Operand* value) const {
  if (!value->isVar() || value->level != 0 || static_cast<const VarOperand*>(value)->offset != 0) return nullptr;
  auto it = state_.variableArraySizes.find(value->symbol());
  if (it == state_.variableArraySizes.end()) return nullptr;
  return std::make_unique<VarOperand>(it->second);
}

}  // namespace kcc
