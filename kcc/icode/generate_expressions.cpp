// Expressions: identifiers, constants, strings, operators, calls, casts,
// member access, subscripts, conditionals and sizeof.
#include <cmath>
#include <cstring>

#include "kcc/icode/calling_convention.h"
#include "kcc/icode/generator.h"
#include "kcc/icode/semantics.h"
#include "kcc/icode/texts.h"
#include "kcc/lex/literals.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {

// The operator of an infix or compound-assignment punctuator (0: none).
uint16_t arithmeticOp(int punctuatorId) {
  // The plain and the compound form share one opcode, and the caller tells them apart. Plain "="
  // also gives 0, so 0 alone does not mean that the operator is unsupported.
  switch (punctuatorId) {
    case punct::Plus: case punct::PlusAssign: return op::Add;
    case punct::Minus: case punct::MinusAssign: return op::Sub;
    case punct::Star: case punct::StarAssign: return op::Mul;
    case punct::Slash: case punct::SlashAssign: return op::Div;
    case punct::Percent: case punct::PercentAssign: return op::Mod;
    case punct::Ampersand: case punct::AndAssign: return op::And;
    case punct::Bar: case punct::OrAssign: return op::Or;
    case punct::Caret: case punct::XorAssign: return op::Xor;
    case punct::ShiftLeft: case punct::ShiftLeftAssign: return op::Shl;
    case punct::ShiftRight: case punct::ShiftRightAssign: return op::Shr;
    default: return 0;
  }
}

// Relies on the ids of the compound assignments being contiguous from PlusAssign to
// ShiftRightAssign; another id placed in that range would be taken for an assignment.
bool isCompoundAssignment(int punctuatorId) {
  return punctuatorId >= punct::PlusAssign && punctuatorId <= punct::ShiftRightAssign;
}

}  // namespace

// The conversion to the target happens here, after the node is built. Passing the target down to
// generateNode does not replace it: a comma operator only hands it on, and a conditional ignores
// it.
OperandPtr IcodeGenerator::generateExpression(const ExpressionNode* node, const Type* target, int flags) {
  OperandPtr value = generateNode(node, flags, target);
  if (target) value = convert(std::move(value), target);
  return value;
}

// kLocation stops generateIdentifier from replacing a variable by its known value, and kNoDecay
// keeps an array an array. Assignment, & and ++ need the object itself, not its value.
OperandPtr IcodeGenerator::generateLocation(const ExpressionNode* node) {
  return generateNode(node, kLocation | kNoDecay, nullptr);
}

// Dispatches on the node kind. A missing node or a reported error gives a DummyOperand instead of
// null, so callers can go on without a null check. Only the kinds that can yield an object receive
// the flags; a call, cast or constant yields a plain value.
OperandPtr IcodeGenerator::generateNode(const ExpressionNode* node, int flags, const Type* target) {
  if (!node) return std::make_unique<DummyOperand>();
  if (node->is(NodeKind::Identifier)) {
    return generateIdentifier(as<IdentifierExpression>(node)->text, flags);
  }
  if (node->is(NodeKind::Constant)) return generateConstant(*as<ConstantExpression>(node));
  if (node->is(NodeKind::String)) {
    OperandPtr s = generateString(*as<StringExpression>(node), nullptr);
    return (flags & kNoDecay) ? std::move(s) : decay(std::move(s));
  }
  if (node->is(NodeKind::Condition) || node->is(NodeKind::LogicalNot)) return materializeCondition(node);
  if (node->is(NodeKind::Unary)) return generateUnary(*as<UnaryExpression>(node), flags);
  if (node->is(NodeKind::Infix)) return generateInfix(*as<InfixExpression>(node), flags, target);
  if (node->is(NodeKind::Cast)) return generateCast(*as<CastExpression>(node));
  if (node->is(NodeKind::Subscript)) return generateSubscript(*as<SubscriptExpression>(node), flags);
  if (node->is(NodeKind::Call)) return generateCall(*as<CallExpression>(node));
  if (node->is(NodeKind::Conditional)) return generateConditional(*as<ConditionalExpression>(node), target);
  if (node->is(NodeKind::CompoundLiteral)) return generateCompoundLiteral(*as<CompoundLiteral>(node), flags);
  if (node->is(NodeKind::Declaration)) {
    report(2980, 4401);
    return std::make_unique<DummyOperand>();
  }
  report(2640, 4402, node->displayName());
  return std::make_unique<DummyOperand>();
}

// --- Leaves --------------------------------------------------------------------------

OperandPtr IcodeGenerator::generateIdentifier(const std::string& name, int flags) {
  ScopedTable<Symbol>& table = state_.scopes.identifiers;
  const ScopedTable<Symbol>::Entry* entry = table.lookup(name);
  // The lookup comes first, so a declared identifier of this name wins. Outside a function the
  // name falls through to the undeclared-identifier error.
  if ((!entry || !entry->object) && name == "__func__" && currentFunction_) return functionName(flags);
  if (!entry || !entry->object) {
    // The name is declared with the undefined type after the report, so later uses find an entry
    // and do not repeat the message. Other methods test isUndefined() to stay silent about the
    // errors that would follow.
    report(2130, 4403, name);
    Symbol* symbol = newSymbol(name, undefinedType(), 0);
    table.declare(name, symbol);
    return std::make_unique<VarOperand>(symbol);
  }
  Symbol* symbol = entry->object;
  // The symbol keeps its own value, so the expression gets a clone that it may change or convert.
  if (!(flags & kLocation) && symbol->hasKnownValue()) return symbol->value->clone();
  OperandPtr var = std::make_unique<VarOperand>(symbol);
  return (flags & kNoDecay) ? std::move(var) : decay(std::move(var));
}

// __func__: a static array of const char holding the function's name.
OperandPtr IcodeGenerator::functionName(int flags) {
  reportLaterFeature(5320, 4438);
  // The array is made on first use and then shared. For a function named f the bytes are 'f' and
  // the terminating zero, so the type is an array of 2 const char.
  if (!functionNameObject_) {
    std::string bytes = currentFunction_->name + '\0';
    const Type* type = newArrayType(plainCharType()->withQualifiers(qual::Const), static_cast<int32_t>(bytes.size()));
    functionNameObject_ = makeStaticObject(type, std::make_unique<BytesOperand>(type, bytes))->symbol();
  }
  OperandPtr object = std::make_unique<VarOperand>(functionNameObject_);
  return (flags & kNoDecay) ? std::move(object) : decay(std::move(object));
}

// Numbers are floating or integer by their spelling; character constants are decoded to bytes
// first and then judged by how many bytes came out.
OperandPtr IcodeGenerator::generateConstant(const ConstantExpression& c) {
  if (c.kind == ConstantKind::Number) {
    if (isFloatingLiteral(c.text)) {
      FloatLiteral literal = parseFloatLiteral(c.text, 4404);
      const Type* type = literal.suffix == kSuffixFloat ? basicType(basic::Float) : doubleType();
      return std::make_unique<FloatConst>(type, literal.value);
    }
    IntegerLiteral literal = parseIntegerLiteral(c.text, 4405);
    // The text is passed along because the spelling matters in C: with a 16-bit int, 40000 is a
    // long, while 0x9C40, the same value, is an unsigned int.
    const Type* type = literalType(c.text, literal.value, literal.suffix, !options().c99);
    if (isLongLong(type)) reportLaterFeature(5480, 4439);
    return std::make_unique<IntConst>(type, static_cast<int64_t>(literal.value));
  }
  bool wide = c.kind == ConstantKind::WideCharacter;
  ByteString decoded = decodeString(c.text, wide, 4406);
  std::string bytes(decoded.data(), decoded.size());
  if (wide) {
    // Exactly one 16-bit unit must come out; an empty constant or one with several characters is
    // reported and becomes 0.
    if (bytes.size() != 2) {
      report(2660, 4407, c.text);
      return std::make_unique<IntConst>(unsignedType(), 0);
    }
    // Wide bytes are stored low byte first, so 0x41, 0x00 gives 0x0041. This is the reverse of the
    // two-byte narrow constant below.
    int64_t value = static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
    return std::make_unique<IntConst>(unsignedType(), value);
  }
  if (bytes.size() == 1) {
    int64_t value = static_cast<unsigned char>(bytes[0]);
    // The constant has type int but the value of a plain char: byte 0xFF gives 255, or 255 - 256 =
    // -1 where plain char is signed.
    if (options().plainCharType == basic::SChar && value >= 128) value -= 256;
    return std::make_unique<IntConst>(intType(), value);
  }
  if (bytes.size() == 2) {
    // A double-byte character (or two characters): first byte high.
    int64_t value = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    // 'ab' gives 0x6162. With a first byte of 0x80 or more the sum passes 32767, the top of a
    // signed 16-bit int, so it is brought into the range of int.
    return std::make_unique<IntConst>(intType(), normalizeValue(value, intType()));
  }
  report(2650, 4408, c.text);
  return std::make_unique<IntConst>(intType(), 0);
}

// With an array target the string goes to stringForArray, and no static object is made or shared
// here. Otherwise the result is a variable operand for a static array, not yet decayed;
// generateNode does that.
OperandPtr IcodeGenerator::generateString(const StringExpression& s, const Type* target) {
  if (target && target->isArray()) return stringForArray(s, target);
  const Type* element = s.wide ? unsignedType() : plainCharType();
  int32_t count = static_cast<int32_t>(s.wide ? s.bytes.size() / 2 : s.bytes.size());
  const Type* type = newArrayType(element, count);
  if (options().mergeStrings) {
    for (Symbol* earlier : state_.mergeableStrings) {
      // The cast is unchecked, so the list may hold only symbols whose value is a BytesOperand, as
      // those added below are.
      auto* bytes = static_cast<const BytesOperand*>(earlier->value);
      // Equal bytes are not enough: four bytes may be a char array of 4 or a wide array of 2, so
      // the types must match too.
      if (earlier->type->equals(type) && bytes->bytes == s.bytes) return std::make_unique<VarOperand>(earlier);
    }
  }
  OperandPtr object = makeStaticObject(type, std::make_unique<BytesOperand>(type, s.bytes));
  // Only objects whose definition stays in the program may be shared.
  if (options().mergeStrings && !scratch_) state_.mergeableStrings.push_back(object->symbol());
  return object;
}

// --- Operators ---------------------------------------------------------------------

OperandPtr IcodeGenerator::generateInfix(const InfixExpression& e, int flags, const Type* target) {
  // The left value is dropped. Pending postfix stores are emitted before the right side, because
  // the comma is a sequence point: in "p++, *p" the second p must be the moved one. The right side
  // inherits the flags, so it can still serve as a location.
  if (e.op == punct::Comma) {
    generateExpression(e.left.get());
    flushDeferred();
    return generateNode(e.right.get(), flags, target);
  }
  if (e.op == punct::Dot || e.op == punct::Arrow) return generateMember(e, flags);
  bool assignment = e.op == punct::Assign || isCompoundAssignment(e.op);
  uint16_t opcode = arithmeticOp(e.op);
  // The assignment test is needed beside the opcode, because "=" has opcode 0 and is still valid.
  if (!assignment && !opcode) {
    report(2640, 4409, e.displayName());
    return std::make_unique<DummyOperand>();
  }
  ++state_.icodeCounter;
  // The right operand first, unless "evall" asks for the left one first.
  OperandPtr left, right;
  // Must be called exactly once, on either path below. For an assignment the left side stays a
  // location; for other operators it is an ordinary value, decayed and possibly replaced by a
  // constant.
  auto generateLeft = [&] { left = assignment ? generateLocation(e.left.get()) : generateExpression(e.left.get()); };
  if (options().evalLeftFirst) {
    generateLeft();
    right = generateExpression(e.right.get());
  } else {
    right = generateExpression(e.right.get());
    generateLeft();
  }
  if (e.op == punct::Assign) return assign(std::move(left), std::move(right));
  if (assignment) return compoundAssign(opcode, std::move(left), std::move(right));
  return binaryOperation(opcode, std::move(left), std::move(right), false);
}

OperandPtr IcodeGenerator::generateUnary(const UnaryExpression& e, int flags) {
  switch (e.op) {
    case punct::Sizeof:
      return generateSizeof(e);
    case punct::PlusPlus:
    case punct::MinusMinus: {
      if (e.postfix) return generatePostfix(e);
      // Prefix ++x is built as x += 1 with an int 1, even for a pointer, so any scaling is up to
      // compoundAssign. generatePostfix scales its step itself.
      OperandPtr target = generateLocation(e.operand.get());
      IntConst one(intType(), 1);
      return compoundAssign(e.op == punct::PlusPlus ? op::Add : op::Sub, std::move(target), one.clone());
    }
    case punct::Ampersand: {
      OperandPtr location = generateLocation(e.operand.get());
      // A bit-field need not start at a byte, so C gives it no address.
      if (location->isBitField()) {
        report(3030, 4410);
        return std::make_unique<DummyOperand>();
      }
      // Level 0 means the register variable itself. With a register pointer p, &*p names the
      // object p points to and is allowed. The error does not stop the address from being taken.
      if (Symbol* s = location->symbol(); s && (s->storageClass & storage::Register) && location->level == 0) {
        report(3040, 4411);
      }
      // Read before the move, which leaves location empty. An operand of undefined type has had
      // its message already, so a failure then only passes the undefined type on.
      bool undefined = location->type->isUndefined();
      OperandPtr address = addressOf(std::move(location));
      if (!address) {
        if (!undefined) report(2150, 4412, operatorName(op::AddressOf));
        return std::make_unique<DummyOperand>(undefined ? undefinedType() : nullptr);
      }
      return address;
    }
    case punct::Star: {
      // Follows the same pattern as &: the undefined state is saved before the operand is moved
      // away, and it silences a second message. An array reached through the pointer decays unless
      // the caller asked for the object.
      OperandPtr pointer = generateExpression(e.operand.get());
      bool undefined = pointer->type->isUndefined();
      OperandPtr object = dereference(std::move(pointer));
      if (!object) {
        if (!undefined) report(2150, 4413, operatorName(21));
        return std::make_unique<DummyOperand>(undefined ? undefinedType() : nullptr);
      }
      return (flags & kNoDecay) ? std::move(object) : decay(std::move(object));
    }
    case punct::Plus:
    case punct::Minus:
    case punct::Tilde:
      return unaryArithmetic(e.op, generateExpression(e.operand.get()));
    default:
      report(1000, 4414);
      return std::make_unique<DummyOperand>();
  }
}

// Yields the old value in one of two ways: by putting the store off and using the location itself,
// or by copying the value to a temporary before storing.
OperandPtr IcodeGenerator::generatePostfix(const UnaryExpression& e) {
  OperandPtr target = generateLocation(e.operand.get());
  if (target->type->isUndefined()) return target;
  const Type* type = target->type;
  if (!type->isArithmetic() && !type->isPointerNotArray()) {
    report(2150, 4415, cOperatorName(e.op));
    return std::make_unique<DummyOperand>();
  }
  // When the target cannot be assigned, its value is returned and no store is emitted.
  if (!isAssignable(target.get(), true)) return target;
  uint16_t opcode = e.op == punct::PlusPlus ? op::Add : op::Sub;
  OperandPtr step;
  if (type->isFloating()) {
    step = std::make_unique<FloatConst>(type, 1.0);
  } else if (type->isPointer()) {
    // The store below adds the step as it is, so it must already be in bytes: a pointer to a
    // 4-byte object moves by 4. A target without a size is reported and counts as 1.
    int32_t scale = type->target()->size();
    if (scale < 1) {
      report(5260, 4416);
      scale = 1;
    }
    step = std::make_unique<IntConst>(intType(), scale);
  } else {
    step = std::make_unique<IntConst>(type->withQualifiers(0), 1);
  }
  // Adding 1 straight into the object would leave 2 where it held 1. The sum is therefore computed
  // apart and stored through assign, and this form is not deferred.
  if (type->isBool()) {
    // The new value is the old one plus or minus 1, as a _Bool.
    OperandPtr old = makeTemporary(unqualified(type));
    emitExpr(op::Assign, old.get(), target.get());
    OperandPtr changed = binaryOperation(opcode, old->clone(), std::move(step), false);
    assign(std::move(target), std::move(changed));
    return old;
  }
  auto store = std::make_unique<IcodeExpr>(opcode, target.get(), target.get(), step.get());
  // An object reached through a pointer whose own increment is still
  // pending ("(*p++)--") is changed now, before the pointer moves.
  bool throughPending = false;
  // Queued behind the pending p++, the -- would run with p already moved and change the next
  // element. The search looks for a waiting store to the pointer variable itself: level 0 and the
  // same symbol.
  if (target->level >= 1 && target->symbol()) {
    for (const IcodePtr& pending : deferred_)
      if (pending->dest() && pending->dest()->level == 0 && pending->dest()->symbol() == target->symbol())
        throughPending = true;
  }
  // In "x = i++" the assignment reads i directly and i is increased afterwards, so no temporary is
  // needed. This holds only if flushDeferred runs after the value's use and before the next
  // sequence point.
  if (deferPostfix_ && !throughPending) {
    // The old value is the location itself; the store waits until the end
    // of the full expression.
    deferred_.push_back(std::move(store));
    OperandPtr value = target->clone();
    value->type = type->withQualifiers(type->qualifiers() & ~qual::Const);
    return value;
  }
  // The copy must come before the store, or the temporary would receive the new value.
  OperandPtr old = makeTemporary(unqualified(type));
  emitExpr(op::Assign, old.get(), target.get());
  emit(std::move(store));
  return old;
}

OperandPtr IcodeGenerator::generateCast(const CastExpression& e) {
  const Type* type = declaredType(*e.type);
  OperandPtr value = generateExpression(e.operand.get());
  // The operand has been generated by now, so its side effects remain; only its value is dropped.
  if (type->isVoid()) return std::make_unique<DummyOperand>(voidType());
  // When both types are pointers, or neither is, Distance bits in the value's type win over those
  // of the cast. A value without such bits takes what the cast says.
  uint16_t from = value->type->qualifiers() & qual::Distance;
  if ((type->qualifiers() & qual::Distance) != from && value->type->isPointer() == type->isPointer() && from)
    type = type->withQualifiers((type->qualifiers() & ~qual::Distance) | from);
  if (value->isBitField() && type->isArithmetic()) {
    // The cast's value is no bit-field any more: it is not promoted again
    // ((unsigned)s.c stays unsigned).
    OperandPtr copy = makeTemporary(unqualified(type));
    emitExpr(op::Assign, copy.get(), value.get());
    return copy;
  }
  return convert(std::move(value), type, true);
}

// Handles sizeof of a type and of an expression. Errors still give an unsigned constant, so the
// surrounding expression can be completed.
OperandPtr IcodeGenerator::generateSizeof(const UnaryExpression& e) {
  const ExpressionNode* operand = e.operand.get();
  int32_t size = 0;
  bool undefined = false;
  if (operand && operand->is(NodeKind::Declaration)) {
    auto* decl = as<Declaration>(operand);
    std::vector<DeclaratorRecord> records;
    const Type* base = baseType(*decl);
    collectDeclarators(*decl, base, decl->declarator.get(), true, records);
    // A type name must yield exactly one declarator. If that declarator carries an identifier,
    // this is reported, but its size is used all the same.
    if (records.size() != 1) {
      report(2160, 4417, cOperatorName(punct::Sizeof));
      return std::make_unique<IntConst>(unsignedType(), 2);
    }
    if (!records[0].name.empty()) report(5090, 4418, records[0].name);
    size = records[0].type->size();
    undefined = records[0].type->isUndefined();
  } else {
    // Only the operand's type and size are wanted, and C does not evaluate it, so a separate
    // generator handles it: sizeof(i++) must not change i. kNoDecay keeps an array's full size
    // instead of a pointer's.
    IcodeGenerator scratch(*this);
    OperandPtr value = scratch.generateNode(operand, kNoDecay, nullptr);
    if (value->isBitField()) {
      report(3020, 4419);
      return std::make_unique<IntConst>(unsignedType(), 2);
    }
    // The size of a variable array is known only at run time, so an operand is returned instead of
    // a constant. It comes from this generator, not from the scratch one.
    if (OperandPtr variable = variableArraySize(value.get())) return variable;
    size = value->isBytes() ? valueSize(value.get()) : value->type->size();
    undefined = value->type->isUndefined();
  }
  // Types without a size, such as incomplete ones, are reported and give 0. An undefined type also
  // gives its size, but without a second message.
  if (size <= 0 && !undefined) {
    report(2150, 4420, cOperatorName(punct::Sizeof));
    size = 0;
  }
  return std::make_unique<IntConst>(unsignedType(), size);
}

// --- Subscripts and members ---------------------------------------------------------------

OperandPtr IcodeGenerator::generateSubscript(const SubscriptExpression& e, int flags) {
  OperandPtr base, index;
  // The base comes first by default, unlike the operands in generateInfix, and a different option
  // reverses the order. It shows when both parts have side effects.
  if (options().evalRightFirst) {
    index = generateExpression(e.index.get());
    base = generateExpression(e.operand.get());
  } else {
    base = generateExpression(e.operand.get());
    index = generateExpression(e.index.get());
  }
  // i[a] is a[i].
  if (!base->type->isPointer() && index->type->isPointer()) std::swap(base, index);
  if (base->type->isUndefined() || index->type->isUndefined()) return std::make_unique<DummyOperand>(undefinedType());
  if (!base->type->isPointer()) {
    report(2170, 4421, cOperatorName(punct::LeftBracket));
    return std::make_unique<DummyOperand>();
  }
  OperandPtr address;
  // a[0] needs no addition, so the base is used as the address directly.
  if (index->isIntConst() && static_cast<IntConst*>(index.get())->value == 0) {
    address = std::move(base);
  } else {
    address = pointerOffset(op::Add, std::move(base), std::move(index));
    if (!address) {
      report(2150, 4422, operatorName(op::Add));
      return std::make_unique<DummyOperand>();
    }
  }
  const Type* element = address->type->target();
  // For int a[3][4], a[1] has the type int[4]. Nothing is loaded: the address already points to
  // the row, and only its type changes, to pointer to int. With kNoDecay, as for sizeof a[1], the
  // row stays an array.
  if (element->isArray() && !(flags & kNoDecay)) {
    // A row of a multi-dimensional array: the address of its first element.
    address->type = pointerTo(element->target());
    return address;
  }
  OperandPtr object = dereference(std::move(address));
  if (!object) return std::make_unique<DummyOperand>();
  return object;
}

// Brings both forms to an address plus a member: for "->" the left value is the address, and for
// "." the address of the left object is taken.
OperandPtr IcodeGenerator::generateMember(const InfixExpression& e, int flags) {
  bool arrow = e.op == punct::Arrow;
  OperandPtr left = arrow ? generateExpression(e.left.get()) : generateNode(e.left.get(), kNoDecay, nullptr);
  if (left->type->isUndefined()) return std::make_unique<DummyOperand>(undefinedType());
  const Type* structure = nullptr;
  // The wrong operator is reported and then corrected, so p.x on a struct pointer goes on as p->x,
  // and s->x on a struct as s.x.
  if (!arrow && left->type->isPointerNotArray() && left->type->target()->isStruct()) {
    report(2172, 4423);
    arrow = true;
  } else if (arrow && left->type->isStruct()) {
    report(2171, 4424);
    arrow = false;
  }
  if (arrow && left->type->isPointer() && left->type->target()->isStruct()) {
    structure = left->type->target();
  } else if (!arrow && left->type->isStruct()) {
    structure = left->type;
  } else {
    std::string name;
    if (const ExpressionNode* l = e.left.get(); l && l->is(NodeKind::Identifier))
      name = formatText(icodeText("operandName"), as<IdentifierExpression>(l)->text);
    addDetailText(Detail::LeftNotStruct, name);
    report(2170, 4425, operatorName(arrow ? op::Arrow : op::Member));
    return std::make_unique<DummyOperand>();
  }
  StructTag* tag = static_cast<const StructType*>(structure)->tag();
  // A struct that was declared but not defined has no members yet, which deserves a different
  // message from a misspelt member.
  if (tag->members.empty()) {
    report(2880, 4426, tag->name);
    return std::make_unique<DummyOperand>();
  }
  if (!e.right || !e.right->is(NodeKind::Identifier)) {
    report(2180, 4427, operatorName(arrow ? op::Arrow : op::Member), e.right ? e.right->displayName() : "");
    return std::make_unique<DummyOperand>();
  }
  const std::string& memberName = as<IdentifierExpression>(e.right.get())->text;
  Member member;
  if (!tag->lookupMember(memberName, member)) {
    // A struct without a tag carries a generated name that means nothing to the user, so the
    // message leaves it out.
    if (isGeneratedName(tag->name)) report(2890, 4428, memberName);
    else report(2900, 4429, tag->name, memberName);
    return std::make_unique<DummyOperand>();
  }
  OperandPtr address = arrow ? std::move(left) : addressOf(std::move(left));
  if (!address) {
    report(2170, 4430, operatorName(op::Member));
    return std::make_unique<DummyOperand>();
  }
  // Members take over const and volatile from the struct: a member of a const struct cannot be
  // assigned even if it was declared without const.
  uint16_t inherited = structure->qualifiers() & (qual::Const | qual::Volatile);
  OperandPtr object = memberOf(std::move(address), member, inherited);
  if (!object) return std::make_unique<DummyOperand>();
  return (flags & kNoDecay) ? std::move(object) : decay(std::move(object));
}

// --- Calls ----------------------------------------------------------------------------

OperandPtr IcodeGenerator::generateCall(const CallExpression& e) {
  const ExpressionNode* callee = e.operand.get();
  Symbol* target = nullptr;
  const FunctionType* type = nullptr;
  bool implicit = false;
  // (*f)() with f an identifier.
  const ExpressionNode* named = callee;
  bool starred = false;
  if (named && named->is(NodeKind::Unary) && named->operatorId() == punct::Star && named->first() &&
      named->first()->is(NodeKind::Identifier)) {
    named = named->first();
    starred = true;
  }
  if (named && named->is(NodeKind::Identifier)) {
    const std::string& name = as<IdentifierExpression>(named)->text;
    const ScopedTable<Symbol>::Entry* entry = state_.scopes.identifiers.lookup(name);
    if (!entry || !entry->object) {
      // Only a plain f() may declare f implicitly. For (*f)() an unknown name is an error.
      if (starred) {
        report(2130, 4431, name);
        return std::make_unique<DummyOperand>(undefinedType());
      }
      target = declareImplicitFunction(name);
      implicit = true;
    } else {
      target = entry->object;
    }
    const Type* t = target->type;
    if (t->isUndefined()) return std::make_unique<DummyOperand>(undefinedType());
    if (t->isFunction()) {
      // Here f is a function and not a pointer, so the star has no effect; it is reported and the
      // call goes on.
      if (starred) report(5250, 4432);
      type = static_cast<const FunctionType*>(t);
    } else if (t->isPointerNotArray() && t->target()->isFunction()) {
      type = static_cast<const FunctionType*>(t->target());
    } else {
      report(2700, 4433, name, t->text());
      return std::make_unique<DummyOperand>();
    }
  } else {
    // Any other expression of pointer-to-function type: the pointer is
    // called through a variable that holds it.
    OperandPtr pointer = generateExpression(callee);
    const Type* t = pointer->type;
    if (t->isUndefined()) return std::make_unique<DummyOperand>(undefinedType());
    if (!t->isPointerNotArray() || !t->target()->isFunction()) {
      report(2705, 4434);
      return std::make_unique<DummyOperand>();
    }
    type = static_cast<const FunctionType*>(t->target());
    // A pointer variable is called through directly; an element or member
    // that holds the pointer is copied into a variable of its own first.
    if (pointer->isVar() && pointer->level == 0 && static_cast<VarOperand*>(pointer.get())->offset == 0 &&
        pointer->symbol()->type->isPointerNotArray()) {
      target = pointer->symbol();
    } else {
      OperandPtr holder = makeTemporary(t);
      emitExpr(op::Assign, holder.get(), pointer.get());
      target = holder->symbol();
    }
  }
  return callFunction(target, type, e, implicit);
}

// Emits the call in a fixed order: arguments are computed and pushed, the hidden result pointer is
// pushed, pending stores are flushed, the registers are loaded, and then the call itself follows.
// A wrong argument count is reported, but the call is still built from the arguments given.
OperandPtr IcodeGenerator::callFunction(Symbol* target, const FunctionType* type, const CallExpression& e,
                                        bool implicit) {
  const auto& arguments = e.arguments;
  size_t count = arguments.size();
  const auto& parameters = type->parameters();
  if (type->hasPrototype() && !implicit) {
    if (count < parameters.size()) {
      addDetailText(Detail::TooFewArguments, static_cast<int>(parameters.size()), static_cast<int>(count));
      report(5060, 4435, target->name);
    } else if (count > parameters.size() && !type->isVarargs()) {
      addDetailText(Detail::TooManyArguments, static_cast<int>(count), static_cast<int>(parameters.size()));
      report(5070, 4436, target->name);
    }
  }
  // A callee that cleans up gets its arguments pushed first to last. Otherwise f(a, b) pushes b
  // and then a, leaving the first argument on top. Each argument is computed just before its push,
  // so this order is also the evaluation order.
  bool firstToLast = type->calleeCleanup();
  std::vector<const Type*> pushedTypes(count, nullptr);
  std::vector<uint32_t> plan = implicit ? std::vector<uint32_t>() : registerPlan(type);
  // A 0 means the stack. Arguments beyond the plan are therefore pushed, and entries for arguments
  // that were not given are dropped.
  plan.resize(count, 0);
  // Register arguments wait in temporaries until every argument is computed.
  std::vector<OperandPtr> waiting(count);
  int32_t argSize = 0;
  for (size_t k = 0; k < count; ++k) {
    size_t i = firstToLast ? k : count - 1 - k;
    const ExpressionNode* argument = arguments[i].get();
    OperandPtr value = generateExpression(argument);
    const Type* parameter = nullptr;
    if (!implicit && i < parameters.size() && !parameters[i]->isUndefined()) parameter = parameters[i];
    // With no declared type to convert to, as in the variable part or an implicit call, the
    // argument's own type is promoted and a function becomes a pointer. With far data a pointer is
    // widened to far, unless its target is marked near.
    if (!parameter) {
      parameter = promote(unqualified(value->type));
      if (parameter->isFunction()) parameter = pointerTo(parameter);
      if (options().farData && parameter->isPointer() && !(parameter->target()->qualifiers() & qual::Near))
        parameter = parameter->farPointer();
    }
    value = convert(std::move(value), parameter);
    pushedTypes[i] = parameter;
    if (plan[i]) {
      waiting[i] = makeTemporary(parameter);
      emitExpr(op::Assign, waiting[i].get(), value.get());
      continue;
    }
    emitExpr(op::Push, nullptr, value.get());
    // The stack moves in words: a 1-byte argument counts (1 + 1) & ~1 = 2 and a 4-byte one stays
    // 4. Register arguments have left the loop by now and are not counted.
    int32_t size = std::max<int32_t>(parameter->size(), 0);
    argSize += (size + 1) & ~1;
  }
  if (implicit) {
    // The promoted types become the function's parameters, in source order. A later call that
    // finds the declared name is then checked and converted against them like a call with a
    // prototype.
    auto* recorded = const_cast<FunctionType*>(type);
    for (const Type* t : pushedTypes) recorded->addParameter(t ? t : intType());
    addDetailText(Detail::DeclarePrototype);
    report(5190, 4437, target->name);
  }
  const Type* result = type->returnType();
  OperandPtr returnArea;
  if (result->size() > 4) {
    // The callee stores a large result through a hidden pointer to an area
    // of the caller.
    returnArea = makeTemporary(result);
    OperandPtr address = addressOf(returnArea->clone());
    address->type = pointerTo(returnArea->type);
    // Pushed after all arguments, whatever their order, so it ends up on top of them; its 2 bytes
    // are part of argSize.
    emitExpr(op::Push, nullptr, address.get());
    argSize += 2;
  }
  // In f(i++) the push has read the old i, and the callee must already see the new one. Flushing
  // before the register loads also keeps these stores from disturbing the loaded registers.
  flushDeferred();
  // AX first, BX last: loading a far value goes through BX.
  for (size_t i = 0; i < count; ++i) {
    if (!plan[i]) continue;
    RegOperand reg(waiting[i]->type, plan[i]);
    emitExpr(op::Assign, &reg, waiting[i].get());
  }
  auto call = std::make_unique<IcodeCall>(target, argSize);
  call->argumentRegisters = planRegisters(plan);
  emit(std::move(call));
  if (returnArea) return returnArea;
  if (result->isVoid()) return std::make_unique<DummyOperand>(voidType());
  // The accumulator is reused by whatever comes next, so the result is copied out directly after
  // the call. In f() + g() the second call would otherwise overwrite the first result.
  OperandPtr value = makeTemporary(result);
  RegOperand accumulator(result, regclass::Accumulator);
  emitExpr(op::Assign, value.get(), &accumulator);
  return value;
}

// A function already known from elsewhere is reused. Otherwise one returning int is declared in
// the outermost scope, so it outlives the block of the call. It is marked as having a prototype
// while its parameter list is still empty; callFunction fills that in.
Symbol* IcodeGenerator::declareImplicitFunction(const std::string& name) {
  if (Symbol* external = findExternal(name); external && external->type->isFunction()) return external;
  FunctionType* type = newFunctionType(intType());
  type->setPrototype(true);
  Symbol* symbol = newSymbol(name, type, storage::Static | storage::Extern);
  state_.scopes.identifiers.declareOutermost(name, symbol);
  state_.implicitFunctions.insert(symbol);
  program_->push_back(std::make_unique<IcodeDef>(symbol));
  return symbol;
}

// --- Conditional ----------------------------------------------------------------------

OperandPtr IcodeGenerator::generateConditional(const ConditionalExpression& e, const Type* target) {
  // Remembers where the condition's code starts, so that its jumps to els can be found again if
  // the condition proves constant.
  size_t mark = body_->size();
  IcodeLabel* els = newLabel("els");
  IcodeLabel* end = newLabel("end", 1);
  // Jumps to els when the condition fails and falls through to the first part otherwise.
  ConditionResult decided = jumpIf(e.condition.get(), els, true, false, false);
  // The parts are converted to their common type; a target type is applied
  // by the caller after that, as the conversion of the whole expression.
  (void)target;
  if (decided.constant) {
    // A constant condition chooses its part at compile time; the other part
    // only gives its type. The condition's side effects stay.
    dropGotosTo(mark, els);
    discardLabel(els);
    discardLabel(end);
    const ExpressionNode* chosen = decided.value ? e.thenPart.get() : e.elsePart.get();
    const ExpressionNode* other = decided.value ? e.elsePart.get() : e.thenPart.get();
    OperandPtr value = generateExpression(chosen);
    IcodeGenerator scratch(*this);
    OperandPtr shape = scratch.generateExpression(other);
    // The types are passed in source order whichever part was chosen. "1 ? 2 : 3L" takes the 2,
    // but the common type makes it a long.
    const Type* common = decided.value ? conditionalType(value.get(), shape.get()) : conditionalType(shape.get(), value.get());
    if (common->isVoid()) return std::make_unique<DummyOperand>(voidType());
    return convert(std::move(value), common);
  }
  OperandPtr thenValue = generateExpression(e.thenPart.get());
  if (thenValue->type->isVoid()) {
    // Two void parts: no value, so no temporary.
    emitGoto(end);
    placeLabel(els);
    generateExpression(e.elsePart.get());
    placeLabel(end);
    return std::make_unique<DummyOperand>(voidType());
  }
  // The second part is not known yet, so the result's type is first taken from the first part
  // alone and corrected below.
  const Type* resultType = promote(thenValue->type->withQualifiers(0));
  OperandPtr result = makeTemporary(resultType);
  bool byteWide = isByteWide(thenValue.get());
  // Kept as an index because the body grows while the second part is generated. The store must be
  // the very next record appended.
  size_t firstStore = body_->size();
  emitExpr(op::Assign, result.get(), thenValue.get());
  emitGoto(end);
  placeLabel(els);
  OperandPtr elseValue = generateExpression(e.elsePart.get());
  const Type* common = conditionalType(thenValue.get(), elseValue.get());
  // In "c ? 1 : 2L" the first store went to an int temporary. Once the common type proves to be
  // long, that store is redirected to a new long temporary, so both paths fill the same variable.
  if (!common->equals(resultType) && !common->isVoid()) {
    OperandPtr wider = makeTemporary(common);
    (*body_)[firstStore]->setDest(wider.get());
    result = std::move(wider);
  }
  // Tested before the conversion, which may widen the second value and hide that it was a byte.
  byteWide = byteWide && isByteWide(elseValue.get());
  elseValue = convert(std::move(elseValue), result->type);
  emitExpr(op::Assign, result.get(), elseValue.get());
  placeLabel(end);
  // A choice between two byte-wide values fits a byte as well.
  if (byteWide && result->type->isInteger()) result->flags |= opflag::ByteResult;
  return result;
}

}  // namespace kcc
