// Conditions: the tests and jumps of if, loops and ?:, the short-circuit
// operators, and conditions used as values (materialised as 0 or 1).
#include <cstdio>

#include "kcc/icode/generator.h"
#include "kcc/icode/texts.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {

// Gives 0 for punctuators that compare nothing; isComparisonNode relies on it to tell comparisons
// from other infix operators.
uint16_t comparisonOp(int punctuatorId) {
  switch (punctuatorId) {
    case punct::EqualEqual: return op::Eq;
    case punct::NotEqual: return op::Ne;
    case punct::Less: return op::Lt;
    case punct::LessEqual: return op::Le;
    case punct::Greater: return op::Gt;
    case punct::GreaterEqual: return op::Ge;
    default: return 0;
  }
}

bool isComparisonNode(const ExpressionNode* node) {
  return node->is(NodeKind::Infix) && comparisonOp(node->operatorId()) != 0;
}

// Needs a constant operand: what is not an IntConst is cast to FloatConst unchecked. At six
// significant digits, %g stays far below the 40 characters.
std::string constantText(const Operand* o) {
  if (o->isIntConst()) return std::to_string(static_cast<long long>(static_cast<const IntConst*>(o)->value));
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<const FloatConst*>(o)->value);
  return buffer;
}

}  // namespace

// Emits the jump and lets the other outcome fall through. The result gives the value of cond
// itself, not whether the jump is taken, and its value counts only when constant is set. isLoop
// keeps a constant true condition such as while (1) from being warned about; it is not handed on
// to the parts of &&, || and !.
ConditionResult IcodeGenerator::jumpIf(const ExpressionNode* cond, IcodeLabel* label, bool whenFalse, bool isLoop,
                                       bool warnConstant) {
  if (cond->is(NodeKind::LogicalAnd) || cond->is(NodeKind::LogicalOr)) {
    bool isAnd = cond->is(NodeKind::LogicalAnd);
    const ExpressionNode* a = cond->first();
    const ExpressionNode* b = cond->second();
    // a && b jumping when false, and a || b jumping when true, test both
    // parts against the same label; the other two forms skip over b.
    if (isAnd == whenFalse) {
      ConditionResult r1 = jumpIf(a, label, whenFalse, false, warnConstant);
      // A constant first part that decides the outcome leaves b unreached.
      if (r1.constant && r1.value != isAnd) return r1;
      ConditionResult r2 = jumpIf(b, label, whenFalse, false, warnConstant);
      // After a constant first part that did not decide, the outcome is that of b, so r2.value
      // holds for the whole.
      return {r1.constant && r2.constant, r2.value};
    }
    // For a && b jumping when true, a false a goes to skip, and b alone decides the jump to label.
    IcodeLabel* skip = newLabel("if");
    ConditionResult r1 = jumpIf(a, skip, !whenFalse, false, warnConstant);
    // The first part has already emitted its goto to skip, so the label is placed even though b is
    // not generated.
    if (r1.constant && r1.value != isAnd) {
      placeLabel(skip);
      return r1;
    }
    ConditionResult r2 = jumpIf(b, label, whenFalse, false, warnConstant);
    placeLabel(skip);
    return {r1.constant && r2.constant, r2.value};
  }
  if (cond->is(NodeKind::LogicalNot)) {
    ConditionResult r = jumpIf(cond->first(), label, !whenFalse, false, warnConstant);
    // The call gives the value of the inner operand, so it is negated for the ! itself.
    return {r.constant, !r.value};
  }
  if (isComparisonNode(cond)) {
    OperandPtr left, right;
    if (options().evalLeftFirst) {
      left = generateExpression(cond->first());
      right = generateExpression(cond->second());
    } else {
      right = generateExpression(cond->second());
      left = generateExpression(cond->first());
    }
    ConditionResult r = emitComparison(cond->operatorId(), std::move(left), std::move(right), label, whenFalse);
    if (r.constant && warnConstant && !(isLoop && r.value)) report(5220, 4301, r.value ? "1" : "0");
    return r;
  }
  OperandPtr value = generateExpression(cond, nullptr, kNoMaterialize);
  std::string text = value->isConstant() ? constantText(value.get()) : std::string();
  ConditionResult r = emitTest(std::move(value), label, whenFalse);
  if (r.constant && warnConstant && !(isLoop && r.value)) report(5220, 4302, text);
  return r;
}

ConditionResult IcodeGenerator::emitTest(OperandPtr value, IcodeLabel* label, bool whenFalse) {
  if (value->isConstant()) {
    bool truth = value->isIntConst() ? static_cast<IntConst*>(value.get())->value != 0
                                     : static_cast<FloatConst*>(value.get())->value != 0.0;
    // A constant needs no test: with whenFalse set, 0 gives a plain goto and 5 gives no code.
    if (truth != whenFalse) emitGoto(label);
    return {true, truth};
  }
  value = decay(std::move(value));
  if (!value->type->isScalar() && !value->type->isUndefined() && !value->isDummy()) {
    report(2150, 4303, operatorName(op::Ne));
    return {};
  }
  emit(std::make_unique<IcodeIf>(value.get(), label, whenFalse));
  return {};
}

ConditionResult IcodeGenerator::emitComparison(int cOp, OperandPtr left, OperandPtr right, IcodeLabel* label,
                                               bool whenFalse) {
  uint16_t opcode = comparisonOp(cOp);
  std::optional<Comparison> c = prepareComparison(opcode, std::move(left), std::move(right));
  if (!c) return {};
  if (c->folded) {
    if (c->value != whenFalse) emitGoto(label);
    return {true, c->value};
  }
  // a < b jumping when false is emitted as a >= b. Both are false for a NaN, so the inverted test
  // alone would miss the jump; unordered then comes out true (false != true) and makes up for it.
  uint16_t id = whenFalse ? optable::negated(opcode) : opcode;
  auto test = std::make_unique<IcodeIf>(id, c->left.get(), c->right.get(), label, false);
  test->rangeType = c->rangeType;
  // Every relation with a NaN is false but !=: the jump is taken for
  // unordered operands when that is what the tested relation gives.
  if (c->left->type->isFloating()) test->unordered = (opcode == op::Ne) != whenFalse;
  emit(std::move(test));
  return {};
}

OperandPtr IcodeGenerator::materializeCondition(const ExpressionNode* node) {
  ++state_.icodeCounter;
  OperandPtr result = makeTemporary(intType());
  // Index of the assignment of 0 that follows; the constant case erases it by this position.
  size_t mark = body_->size();
  IntConst zero(intType(), 0), one(intType(), 1);
  emitExpr(op::Assign, result.get(), &zero);
  IcodeLabel* end = newLabel("end");
  // A false condition leaves for end with the 0 in place; a true one falls through to the
  // assignment of 1.
  ConditionResult r = jumpIf(node, end, true, false, false);
  if (r.constant) {
    // The value is known; what the condition did on the way (calls,
    // assignments in comma operands) stays.
    dropGotosTo(mark, end);
    body_->erase(body_->begin() + static_cast<std::ptrdiff_t>(mark));
    // The label is never placed on this path, which is why the gotos to it had to go first.
    discardLabel(end);
    return std::make_unique<IntConst>(intType(), r.value ? 1 : 0);
  }
  emitExpr(op::Assign, result.get(), &one);
  placeLabel(end);
  return result;
}

}  // namespace kcc
