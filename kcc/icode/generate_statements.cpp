// Blocks, items, function definitions and statements: structured statements
// become labels, jumps and tests.
#include <algorithm>
#include <map>
#include <unordered_set>
#include <set>

#include "kcc/icode/body_walk.h"
#include "kcc/icode/calling_convention.h"
#include "kcc/icode/generator.h"
#include "kcc/icode/texts.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {

// Whether evaluating the expression passes a sequence point before its end
// (a call, a comma, a conditional, && or ||). Without one, the stores of
// postfix increments may wait until the end of the full expression.
bool hasInternalSequencePoint(const ExpressionNode* node) {
  // Children that do not exist end the recursion, so the last line may ask for three of them on
  // any kind of node.
  if (!node) return false;
  if (node->is(NodeKind::Call) || node->is(NodeKind::Conditional)) return true;
  if (node->is(NodeKind::Infix)) {
    int op = node->operatorId();
    if (op == punct::Comma || op == punct::AndAnd || op == punct::OrOr) return true;
  }
  // The operand of sizeof is not evaluated, so a call inside it is no sequence point.
  if (node->is(NodeKind::Unary) && node->operatorId() == punct::Sizeof) return false;
  if (node->is(NodeKind::Cast)) return hasInternalSequencePoint(node->first());
  return hasInternalSequencePoint(node->first()) || hasInternalSequencePoint(node->second()) ||
         hasInternalSequencePoint(node->third());
}

// Adds the labels that the records jump to; false when a jump may go to a
// label that is not named (a switch table, a goto by name).
bool collectJumpTargets(const IcodeList& list, std::unordered_set<const Icode*>& targets) {
  for (const IcodePtr& r : list) {
    if (r->isSwitch() || r->isGotoStmt()) return false;
    if (const IcodeLabel* target = r->jumpTarget()) targets.insert(target);
    if (r->isBlock() && !collectJumpTargets(*r->body(), targets)) return false;
  }
  return true;
}

// Whether control reaches the end of a function body: not after a jump or
// a return followed only by labels that nothing jumps to.
bool reachesEnd(const IcodeList& body) {
  std::unordered_set<const Icode*> targets;
  if (!collectJumpTargets(body, targets)) return true;
  const IcodeList* list = &body;
  while (true) {
    auto last = list->rbegin();
    for (; last != list->rend() && (*last)->isLabel(); ++last)
      if (targets.count(last->get())) return true;
    if (last == list->rend()) return true;
    const Icode& r = **last;
    if (!r.isBlock()) return !(r.isGoto() || (r.isExpr() && r.opcode(true) == op::Return));
    list = r.body();
  }
}

// An item of a block that runs (not a declaration, pragma or assertion).
bool isStatementItem(const SyntaxNode& item) {
  return !(item.is(NodeKind::Declaration) || item.is(NodeKind::Empty) || item.is(NodeKind::SegmentPragma) ||
           item.is(NodeKind::StaticAssertion));
}

// Whether the expression only designates an object (a name, an indirection,
// a member or an element), so that evaluating it for nothing reads it.
bool isPlainAccess(const ExpressionNode* node) {
  if (node->is(NodeKind::Identifier) || node->is(NodeKind::Subscript)) return true;
  if (node->is(NodeKind::Unary)) return node->operatorId() == punct::Star;
  if (node->is(NodeKind::Infix)) return node->operatorId() == punct::Dot || node->operatorId() == punct::Arrow;
  return false;
}

// The call node that gives a function declarator its parameters: the call
// applied directly to the declared name.
const CallExpression* functionParameters(const ExpressionNode* declarator) {
  // The walk goes from the outside inwards until it meets the call whose callee is a name. For int
  // (*f(int a))(int b) the outer call with b is passed over, and the call with a, which belongs to
  // f, is returned. An initialiser is skipped by following the left side of its assignment.
  const ExpressionNode* node = declarator;
  while (node) {
    if (node->is(NodeKind::Call)) {
      const ExpressionNode* callee = node->first();
      if (callee && callee->is(NodeKind::Identifier)) return as<CallExpression>(node);
      node = callee;
    } else if (node->is(NodeKind::Unary) || node->is(NodeKind::Subscript)) {
      node = node->first();
    } else if (node->is(NodeKind::Infix) && node->operatorId() == punct::Assign) {
      node = node->first();
    } else {
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

// Both lists are the same at first. body_ is later redirected into functions and blocks, while
// program_ keeps pointing to the top level.
IcodeGenerator::IcodeGenerator(SemanticState& state, IcodeList& program)
    : state_(state), body_(&program), program_(&program) {}

IcodeGenerator::IcodeGenerator(const IcodeGenerator& parent)
    : state_(parent.state_),
      ownList_(std::make_unique<IcodeList>()),
      scratch_(true),
      returnType_(parent.returnType_),
      returnSlot_(parent.returnSlot_),
      currentFunction_(parent.currentFunction_) {
  body_ = ownList_.get();
  program_ = ownList_.get();
}

void IcodeGenerator::moveToPosition(const SyntaxNode* node) {
  if (!node || node->line <= 0) return;
  if (node->file != state_.positionFile) {
    sourcePosition().file = *node->file;
    state_.positionFile = node->file;
  }
  sourcePosition().line = node->line;
}

IcodeLabel* IcodeGenerator::newLabel(const char* stem, int request) {
  // The label is owned by the pending list until it is placed. The plain pointer stays valid after
  // that, because only ownership moves and not the label, so jumps may refer to it before it has a
  // place.
  pendingLabels_.push_back(std::make_unique<IcodeLabel>(stem, request));
  return pendingLabels_.back().get();
}

// A label can be placed once. Placing moves it out of the pending list, so a second attempt would
// not find it and ends in the internal error below.
void IcodeGenerator::placeLabel(IcodeLabel* label) {
  for (auto it = pendingLabels_.begin(); it != pendingLabels_.end(); ++it) {
    if (it->get() == label) {
      label->line = sourcePosition().line;
      body_->push_back(std::move(*it));
      pendingLabels_.erase(it);
      return;
    }
  }
  report(1000, 4201);
}

// Discarding destroys the label, so no remaining record may refer to it. generateConditional
// therefore cuts off the records of the condition first.
void IcodeGenerator::discardLabel(IcodeLabel* label) {
  for (auto it = pendingLabels_.begin(); it != pendingLabels_.end(); ++it) {
    if (it->get() == label) {
      pendingLabels_.erase(it);
      return;
    }
  }
}

void IcodeGenerator::dropGotosTo(size_t mark, const IcodeLabel* label) {
  IcodeList& body = *body_;
  auto isGoto = [](const Icode& r) { return r.isGoto() && !r.isGotoStmt(); };
  for (bool changed = true; changed;) {
    changed = false;
    std::set<const Icode*> targets;
    for (size_t k = mark; k < body.size(); ++k)
      if (const Icode* t = body[k]->jumpTarget()) targets.insert(t);
    IcodeList kept;
    for (size_t i = mark; i < body.size(); ++i) {
      const Icode& r = *body[i];
      bool drop = isGoto(r) && (r.jumpTarget() == label ||
                                (i + 1 < body.size() && body[i + 1].get() == r.jumpTarget()));
      if (r.isLabel() && !targets.count(&r)) drop = true;
      if (drop) {
        changed = true;
        continue;
      }
      kept.push_back(std::move(body[i]));
    }
    body.resize(mark);
    appendRecords(body, std::move(kept));
  }
}

void IcodeGenerator::flushDeferred() {
  // The stores are written in the order in which the increments were met.
  for (IcodePtr& record : deferred_) body_->push_back(std::move(record));
  deferred_.clear();
}

void IcodeGenerator::generateFile(const BlockNode& file) { generateBlock(file, nullptr); }

void IcodeGenerator::generateBlock(const BlockNode& block, const CallExpression* parameters) {
  state_.scopes.openScope();
  if (parameters) declareParameters(parameters);
  bool statementSeen = false;
  for (const NodePtr& item : block.items) {
    newReportLine();
    if (item && !state_.scopes.atFileLevel()) {
      if (item->is(NodeKind::Declaration) && statementSeen) {
        moveToPosition(item.get());
        reportLaterFeature(5460, 4221);
      }
      statementSeen = statementSeen || isStatementItem(*item);
    }
    generateItem(item.get());
  }
  flushDeferred();
  state_.scopes.closeScope();
}

void IcodeGenerator::generateItem(const SyntaxNode* node) {
  if (!node) return;
  moveToPosition(node);
  if (node->is(NodeKind::Declaration)) {
    declareDeclaration(*as<Declaration>(node), false, nullptr);
  } else if (node->is(NodeKind::FunctionDefinition)) {
    generateFunction(*as<FunctionDefinition>(node));
  } else if (node->is(NodeKind::Expression)) {
    generateFullExpression(as<ExpressionNode>(node));
  } else if (node->is(NodeKind::Statement)) {
    generateStatement(node);
    state_.icodeCounter += 3;
  } else if (node->is(NodeKind::Block)) {
    inNestedBlock([&] { generateBlock(*as<BlockNode>(node), nullptr); });
  } else if (node->is(NodeKind::Empty)) {
    // nothing
  } else if (node->is(NodeKind::SegmentPragma)) {
    setCurrentSegment(as<SegmentPragmaNode>(node)->text);
  } else if (node->is(NodeKind::InlineAsm)) {
    emit(std::make_unique<IcodeAsmText>(as<InlineAsmNode>(node)->text));
  } else if (node->is(NodeKind::StaticAssertion)) {
    checkStaticAssertion(*as<StaticAssertion>(node));
  } else {
    report(1000, 4202);
  }
  flushDeferred();
}

void IcodeGenerator::inNestedBlock(const std::function<void()>& generate) {
  auto block = std::make_unique<IcodeBlock>();
  IcodeList* inner = &block->items;
  emit(std::move(block));
  IcodeList* outer = body_;
  body_ = inner;
  generate();
  body_ = outer;
}

void IcodeGenerator::generateFullExpression(const ExpressionNode* node) {
  if (isAbsent(node)) return;
  bool saved = deferPostfix_;
  // Postfix stores may wait only if the option allows it and the expression has no inner sequence
  // point; in i++ && i the right side must already see the new value. The old setting is restored
  // afterwards.
  deferPostfix_ = (options().optimizeFlags & 0x100) != 0 && !hasInternalSequencePoint(node);
  OperandPtr value = generateExpression(node);
  // Reading a volatile object is a side effect of its own; the value of an
  // assignment or increment is not read back from its target.
  if (isPlainAccess(node) && value->isVar() && value->level >= 0 && value->type->isVolatile() &&
      value->type->isScalar()) {
    OperandPtr read = makeTemporary(value->type);
    emitExpr(op::Assign, read.get(), value.get());
  }
  deferPostfix_ = saved;
  flushDeferred();
}

// --- Function definitions ---------------------------------------------------------

void IcodeGenerator::generateFunction(const FunctionDefinition& def) {
  auto function = std::make_unique<IcodeFunc>();
  IcodeFunc* record = function.get();
  emit(std::move(function));
  IcodeList* outer = body_;
  body_ = &record->items;

  for (const auto& decl : def.parameterDeclarations) {
    std::vector<const ExpressionNode*> declarators;
    const ExpressionNode* list = decl->declarator.get();
    while (list && list->is(NodeKind::Infix) && list->operatorId() == punct::Comma) {
      declarators.push_back(list->second());
      list = list->first();
    }
    if (list) declarators.push_back(list);
    for (const ExpressionNode* d : declarators)
      if (const std::string* name = d->declaredName()) oldStyleParameters_[*name] = {decl.get(), d};
  }
  definingOldStyle_ = true;
  declareDeclaration(*def.declaration, false, record);
  definingOldStyle_ = false;
  const CallExpression* parameters = functionParameters(def.declaration->declarator.get());
  if (!record->function || !parameters || !def.body) {
    if (record->function == nullptr || !parameters) report(2955, 4203);
    returnType_ = nullptr;
    oldStyleParameters_.clear();
    body_ = outer;
    return;
  }
  moveToPosition(def.body.get());
  currentFunction_ = record->function;
  functionNameObject_ = nullptr;
  generateBlock(*def.body, parameters);

  bool isMain = record->function->name == "main" && record->function->type->isFunction() && returnType_ &&
                returnType_->isInteger();
  // Reaching the closing brace of main returns 0 (C99).
  if (isMain && reachesEnd(*body_)) {
    IntConst zero(returnType_->withQualifiers(0), 0);
    emitExpr(op::Return, nullptr, &zero);
  }
  if (returnType_ && !returnType_->isVoid() && !returnType_->isUndefined() && !returnSeen_ &&
      !(isMain && options().c99))
    report(5280, 4204, record->function->name);
  currentFunction_ = nullptr;
  functionNameObject_ = nullptr;
  returnType_ = nullptr;
  returnSlot_ = nullptr;
  returnSeen_ = false;
  currentFunctionType_ = nullptr;
  oldStyleParameters_.clear();
  body_ = outer;
}

void IcodeGenerator::declareParameters(const CallExpression* parameters) {
  if (returnType_ && returnType_->size() > 4) {
    const Type* slotTarget = returnType_->withQualifiers((returnType_->qualifiers() & ~qual::Far) | qual::Near);
    returnSlot_ = newSymbol("retv_", pointerTo(slotTarget), storage::Arg);
    emit(std::make_unique<IcodeDef>(returnSlot_));
  }
  std::vector<const ExpressionNode*> items;
  for (const ExprPtr& argument : parameters->arguments) items.push_back(argument.get());
  // _stdcall and _pascal functions receive their arguments in reverse order.
  if (currentFunctionType_ && currentFunctionType_->calleeCleanup()) std::reverse(items.begin(), items.end());

  std::vector<uint32_t> plan;
  if (currentFunction_ && currentFunction_->type->isFunction())
    plan = registerPlan(static_cast<const FunctionType*>(currentFunction_->type));
  size_t declared = 0;
  std::vector<std::pair<Symbol*, uint32_t>> inRegisters;
  size_t first = body_->size();
  int position = 0;
  for (const ExpressionNode* item : items) {
    ++position;
    moveToPosition(item);
    size_t before = body_->size();
    if (item->is(NodeKind::Declaration)) {
      declareDeclaration(*as<Declaration>(item), true, nullptr);
    } else if (item->is(NodeKind::Ellipsis)) {
      // the variable part has no symbols
    } else if (item->is(NodeKind::Identifier)) {
      declareOldStyleParameter(as<IdentifierExpression>(item)->text);
    } else {
      addDetailText(Detail::ParameterForm);
      report(2500, 4205, position);
    }
    Symbol* parameter = parameterDefinedFrom(before);
    if (!parameter) continue;
    if (declared < plan.size() && plan[declared]) inRegisters.emplace_back(parameter, plan[declared]);
    ++declared;
  }
  if (!inRegisters.empty()) receiveInRegisters(first, inRegisters);
}

// The place of the parameter whose records start at `from`: the first
// definition made (a float parameter defines the double it arrives as, then
// itself); null when none was made.
Symbol* IcodeGenerator::parameterDefinedFrom(size_t from) const {
  for (size_t k = from; k < body_->size(); ++k) {
    Symbol* s = (*body_)[k]->isDef() ? (*body_)[k]->symbol() : nullptr;
    if (s && (s->storageClass & storage::Arg)) return s;
  }
  return nullptr;
}

// Parameters that arrive in registers are local variables set from the
// registers on entry, before any other work of the parameters (a float
// parameter's conversion may call a helper that changes them): the
// parameters' records from `first` on become their definitions, these
// moves, then the rest.
void IcodeGenerator::receiveInRegisters(size_t first, const std::vector<std::pair<Symbol*, uint32_t>>& inRegisters) {
  auto from = body_->begin() + static_cast<std::ptrdiff_t>(first);
  auto work = std::stable_partition(from, body_->end(), [](const IcodePtr& r) { return r->isDef(); });
  IcodeList rest(std::make_move_iterator(work), std::make_move_iterator(body_->end()));
  body_->erase(work, body_->end());
  for (const auto& [parameter, regClass] : inRegisters) {
    parameter->storageClass &= ~storage::Arg;
    VarOperand local(parameter);
    RegOperand incoming(parameter->type, regClass);
    emitExpr(op::Assign, &local, &incoming);
  }
  for (IcodePtr& r : rest) body_->push_back(std::move(r));
}

// --- Statements ---------------------------------------------------------------------

void IcodeGenerator::generateStatement(const SyntaxNode* node) {
  if (node->is(NodeKind::If)) {
    generateIf(*as<IfStatement>(node));
  } else if (node->is(NodeKind::Loop)) {
    generateLoop(*as<LoopStatement>(node));
  } else if (node->is(NodeKind::Switch)) {
    generateSwitch(*as<SwitchStatement>(node));
  } else if (node->is(NodeKind::Jump)) {
    generateJump(*as<JumpStatement>(node));
  } else if (node->is(NodeKind::Label)) {
    generateLabel(*as<LabelStatement>(node));
  } else {
    report(1000, 4206);
  }
}

void IcodeGenerator::generateIf(const IfStatement& s) {
  IcodeLabel* els = newLabel("els");
  IcodeLabel* end = s.elsePart ? newLabel("end", 1) : nullptr;
  // The third argument makes jumpIf leave for the label when the condition fails, so the then part
  // simply follows. generateLoop passes false there to jump when the condition holds.
  jumpIf(s.condition.get(), els, true);
  generateItem(s.thenPart.get());
  if (end) {
    emitGoto(end);
    placeLabel(els);
    generateItem(s.elsePart.get());
    placeLabel(end);
  } else {
    placeLabel(els);
  }
}

void IcodeGenerator::generateLoop(const LoopStatement& s) {
  if (s.code == 'F' && !isAbsent(s.init.get()) && s.init->is(NodeKind::Declaration)) {
    reportLaterFeature(5450, 4222);
    // The loop is the scope of a declaration in its first clause.
    inNestedBlock([&] {
      state_.scopes.openScope();
      declareDeclaration(*as<Declaration>(s.init.get()), false, nullptr);
      flushDeferred();
      generateLoopParts(s);
      state_.scopes.closeScope();
    });
    return;
  }
  if (s.code == 'F' && !isAbsent(s.init.get())) {
    generateFullExpression(s.init.get());
    flushDeferred();
  }
  generateLoopParts(s);
}

void IcodeGenerator::generateLoopParts(const LoopStatement& s) {
  IcodeLabel* top = newLabel("top");
  IcodeLabel* ent = newLabel("ent", 1);
  IcodeLabel* bot = newLabel("bot", 1);
  // continue in a for loop with a step runs the step first.
  bool hasStep = s.code == 'F' && !isAbsent(s.step.get());
  IcodeLabel* step = hasStep ? newLabel("stp", 1) : nullptr;
  if (s.code != 'D') emitGoto(ent);
  placeLabel(top);
  continueTargets_.push_back(step ? step : ent);
  breakTargets_.push_back(bot);
  generateItem(s.body.get());
  continueTargets_.pop_back();
  breakTargets_.pop_back();
  if (step) {
    moveToPosition(s.step.get());
    placeLabel(step);
    generateFullExpression(s.step.get());
  }
  placeLabel(ent);
  if (isAbsent(s.condition.get())) {
    emitGoto(top);
  } else {
    moveToPosition(s.condition.get());
    jumpIf(s.condition.get(), top, false, true);
  }
  placeLabel(bot);
}

namespace {

// The case and default labels of a switch body, wherever they stand in it
// (not those of nested switches), in source order.
void collectCaseLabels(const SyntaxNode* node, std::vector<const LabelStatement*>& labels) {
  if (!node) return;
  // The labels of an inner switch belong to that switch and are collected when it is generated
  // itself.
  if (node->is(NodeKind::Switch)) return;
  if (node->is(NodeKind::Label)) {
    auto* label = as<LabelStatement>(node);
    if (label->code == 'C' || label->code == 'D') labels.push_back(label);
    // There is no need to look further into a label, since the statement behind it is an item of
    // its own in the surrounding block.
    return;
  }
  if (node->is(NodeKind::Block)) {
    for (const NodePtr& item : as<BlockNode>(node)->items) collectCaseLabels(item.get(), labels);
  } else if (node->is(NodeKind::If)) {
    collectCaseLabels(as<IfStatement>(node)->thenPart.get(), labels);
    collectCaseLabels(as<IfStatement>(node)->elsePart.get(), labels);
  } else if (node->is(NodeKind::Loop)) {
    collectCaseLabels(as<LoopStatement>(node)->body.get(), labels);
  }
}

int64_t wrapToType(int64_t value, const Type* type) {
  int32_t size = type->size();
  // Sizes outside 1 to 7 bytes leave the value alone, which also keeps the shifts below within 64
  // bits.
  if (size >= 8 || size <= 0) return value;
  int bits = size * 8;
  uint64_t mask = (bits >= 64) ? ~0ULL : ((1ULL << bits) - 1);
  uint64_t v = static_cast<uint64_t>(value) & mask;
  // If the top bit of a signed type is set, the upper bits are filled with ones. For 2 bytes,
  // 40000 becomes -25536 when signed and stays 40000 when unsigned, while -1 becomes 65535 when
  // unsigned.
  if (type->isSignedInteger() && (v >> (bits - 1)) & 1) return static_cast<int64_t>(v | ~mask);
  return static_cast<int64_t>(v);
}

}  // namespace

void IcodeGenerator::generateSwitch(const SwitchStatement& s) {
  std::vector<const LabelStatement*> labels;
  collectCaseLabels(s.body.get(), labels);

  // The selector, promoted to at least int.
  OperandPtr selector = generateExpression(s.selector.get());
  const Type* selectorType = selector->type;
  bool selectorOk = selectorType->isInteger() || selectorType->isUndefined();
  if (!selectorOk) {
    report(2750, 4207);
    selectorType = intType();
  } else if (selectorType->isUndefined()) {
    selectorType = intType();
  } else {
    selectorType = promote(selectorType->withQualifiers(0));
    if (selectorType->isEnum()) selectorType = intType();
  }
  if (selector->isIntConst()) report(5230, 4208);
  selector = convertValue(std::move(selector), selectorType);

  // The case values, converted to the selector's type.
  struct Case {
    const LabelStatement* node;
    int64_t value;
    IcodeLabel* label;
  };
  std::vector<Case> cases;
  const LabelStatement* defaultNode = nullptr;
  std::vector<const LabelStatement*> extraDefaults;  // reported; each gets a label of its own
  bool duplicateSeen = false;
  int index = 0;
  for (const LabelStatement* label : labels) {
    moveToPosition(label);
    if (label->code == 'D') {
      if (defaultNode) {
        report(2740, 4209);
        extraDefaults.push_back(label);
      } else {
        defaultNode = label;
      }
      continue;
    }
    // A case after the default label is valid C: the order of the labels in
    // the body does not matter to the dispatch, so it is not reported.
    int64_t value = 0;
    if (!evalIntegerConstant(label->expression.get(), value)) {
      report(2610, 4211, index);
    }
    ++index;
    value = wrapToType(value, selectorType);
    if (!duplicateSeen) {
      for (const Case& c : cases) {
        if (c.value == value) {
          report(2290, 4212, value);
          duplicateSeen = true;
          break;
        }
      }
    }
    cases.push_back({label, value, nullptr});
  }
  moveToPosition(&s);
  int64_t low = 0, high = 0;
  if (!cases.empty()) {
    low = high = cases[0].value;
    for (const Case& c : cases) {
      low = std::min(low, c.value);
      high = std::max(high, c.value);
    }
  }
  // A long selector may have cases 64K or more apart; such a switch takes
  // the compare form (the table form needs a range below 64K), so it is valid
  // and not reported.

  // The case value minus the lowest one, in the accumulator (a temporary
  // for a long long, which no register holds).
  OperandPtr accumulator = isLongLong(selectorType) ? makeTemporary(selectorType)
                                                    : std::make_unique<RegOperand>(selectorType, regclass::Accumulator);
  emitExpr(op::Assign, accumulator.get(), selector.get());
  IntConst lowValue(selectorType, low);
  emitExpr(op::Sub, accumulator.get(), accumulator.get(), &lowValue);

  IcodeLabel* end = newLabel("end");
  IcodeLabel* dflt = defaultNode ? newLabel("dft", 1) : nullptr;
  for (Case& c : cases) {
    c.label = newLabel("cas");
    caseLabels_[c.node] = c.label;
  }
  if (defaultNode) caseLabels_[defaultNode] = dflt;
  for (const LabelStatement* extra : extraDefaults) caseLabels_[extra] = newLabel("dft");

  int64_t n = static_cast<int64_t>(cases.size());
  uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
  int64_t range = span < 0x10000 ? static_cast<int64_t>(span) : 0x10000;
  bool table = n >= 4 && !((n < 6 && n < range) || (n < 10 && n < range / 2) || n < range / 3);
  if (table && range < 0x10000) {
    if (isLongLong(selectorType)) {
      // The table takes a word: a value beyond the range goes to the default
      // label here, the word of one inside it is dispatched.
      OperandPtr asUnsigned = accumulator->clone();
      asUnsigned->type = unsignedLongLongType();
      IntConst last(unsignedLongLongType(), range);
      emit(std::make_unique<IcodeIf>(op::Gt, asUnsigned.get(), &last, dflt ? dflt : end, false));
      OperandPtr word = makeTemporary(unsignedType());
      emitExpr(op::Assign, word.get(), asUnsigned.get());
      accumulator = std::move(word);
    }
    std::vector<Case> sorted = cases;
    std::sort(sorted.begin(), sorted.end(), [](const Case& a, const Case& b) { return a.value < b.value; });
    const Type* entryType = unsignedType();
    // The table lies in the data group in every model, where DS reaches it;
    // it is never written.
    const Type* tableType = newArrayType(entryType, static_cast<int32_t>(range + 1), qual::Near | qual::Const);
    auto entries = std::make_unique<ListOperand>(initListType());
    bool gaps = false;
    size_t next = 0;
    for (int64_t v = low; v <= high; ++v) {
      while (next < sorted.size() && sorted[next].value < v) ++next;
      if (next < sorted.size() && sorted[next].value == v) {
        entries->items.push_back(std::make_unique<LabelAddress>(entryType, sorted[next].label));
      } else {
        entries->items.push_back(std::make_unique<IntConst>(entryType, 0));
        gaps = true;
      }
    }
    OperandPtr tableObject = makeStaticObject(tableType, std::move(entries));
    auto dispatch = std::make_unique<IcodeSwitch>();
    dispatch->selector = accumulator->clone();
    dispatch->table = std::move(tableObject);
    // Only the span counts; a long long's values need not fit 32 bits.
    dispatch->low = isLongLong(selectorType) ? 0 : static_cast<int32_t>(low);
    dispatch->high = isLongLong(selectorType) ? static_cast<int32_t>(range) : static_cast<int32_t>(high);
    dispatch->defaultLabel = dflt ? dflt : end;
    dispatch->nullOffset = gaps ? 1 : 0;
    emit(std::move(dispatch));
  } else {
    for (const Case& c : cases) {
      int64_t offset = static_cast<int64_t>(static_cast<uint64_t>(c.value) - static_cast<uint64_t>(low));
      IntConst value(selectorType, wrapToType(offset, selectorType));
      emit(std::make_unique<IcodeIf>(op::Eq, accumulator.get(), &value, c.label, false));
    }
    emitGoto(dflt ? dflt : end);
  }

  breakTargets_.push_back(end);
  generateItem(s.body.get());
  breakTargets_.pop_back();
  for (const Case& c : cases) {
    caseLabels_.erase(c.node);
  }
  if (defaultNode) caseLabels_.erase(defaultNode);
  for (const LabelStatement* extra : extraDefaults) caseLabels_.erase(extra);
  placeLabel(end);
}

void IcodeGenerator::generateLabel(const LabelStatement& s) {
  if (s.code == ':') {
    if (!s.expression || !s.expression->is(NodeKind::Identifier)) {
      report(2390, 4214);
      return;
    }
    auto label = std::make_unique<IcodeLabel>(as<IdentifierExpression>(s.expression.get())->text, -1);
    // A label written in the source is emitted at once and never enters the pending list, because
    // goto refers to it by its text.
    emit(std::move(label));
    state_.usesStatementLabels = true;
    return;
  }
  // The map holds the labels of the switches whose bodies are being generated, so a case or
  // default outside of a switch is not found and is reported.
  auto it = caseLabels_.find(&s);
  if (it == caseLabels_.end()) {
    report(2390, 4215);
    return;
  }
  placeLabel(it->second);
}

void IcodeGenerator::generateJump(const JumpStatement& s) {
  switch (s.code) {
    case 'B':
      if (breakTargets_.empty()) report(2760, 4216);
      else emitGoto(breakTargets_.back());
      break;
    case 'C':
      if (continueTargets_.empty()) report(2770, 4217);
      else emitGoto(continueTargets_.back());
      break;
    case 'R':
      generateReturn(s.expression.get());
      break;
    case 'G':
      if (!s.expression || !s.expression->is(NodeKind::Identifier)) {
        report(2200, 4218, icodeText("goto"));
        break;
      }
      // The record carries the name of the label, so a goto may stand before the label it leads
      // to.
      emit(std::make_unique<IcodeGotoStmt>(as<IdentifierExpression>(s.expression.get())->text));
      state_.usesStatementLabels = true;
      break;
    default:
      report(1000, 4219);
  }
}

void IcodeGenerator::generateReturn(const ExpressionNode* value) {
  // A return without a value counts too, so generateFunction does not add a second report about a
  // missing return.
  returnSeen_ = true;
  if (isAbsent(value)) {
    if (returnType_ && !returnType_->isVoid() && !returnType_->isUndefined()) report(5080, 4220);
    emitExpr(op::Return, nullptr, nullptr);
    return;
  }
  OperandPtr result = generateExpression(value);
  if (returnType_) result = convert(std::move(result), returnType_);
  // Waiting stores must precede the return record, since nothing behind it would be executed.
  flushDeferred();
  if (returnSlot_) {
    // A large result is stored through the hidden pointer parameter, and the return itself then
    // carries no value.
    OperandPtr slot = dereference(std::make_unique<VarOperand>(returnSlot_));
    emitExpr(op::Assign, slot.get(), result.get());
    emitExpr(op::Return, nullptr, nullptr);
    return;
  }
  // Returning the result of a void call ends in a plain return; the call has been generated above.
  if (result->type->isVoid()) {
    emitExpr(op::Return, nullptr, nullptr);
    return;
  }
  emitExpr(op::Return, nullptr, result.get());
}

std::unique_ptr<IcodeList> generateProgram(const BlockNode& tree, ProgramFeatures* features) {
  auto program = std::make_unique<IcodeList>();
  SemanticState state;
  IcodeGenerator generator(state, *program);
  generator.generateFile(tree);
  // An inline definition is the function of this file only.
  for (const auto& [symbol, inlineOnly] : state.inlineOnly)
    if (inlineOnly && state.definedFunctions.count(symbol)) symbol->storageClass &= ~storage::Public;
  dropUnusedInlineFunctions(*program, state.inlineFunctions);
  if (features) {
    features->usesStatementLabels = state.usesStatementLabels;
    features->usesRegisterKeyword = state.usesRegisterKeyword;
    features->usesBitFields = state.usesBitFields;
    features->icodeCounter = state.icodeCounter;
  }
  return program;
}

}  // namespace kcc
