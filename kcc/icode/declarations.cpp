// Declarations: specifiers and declarators to types, typedef names, objects,
// functions, structure, union and enumeration specifiers.
#include "kcc/icode/calling_convention.h"
#include "kcc/icode/generator.h"
#include "kcc/icode/semantics.h"
#include "kcc/icode/texts.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {

// A declaration without declarators is still meaningful when it declares a
// tag ("struct S { ... };", "struct S;") or the constants of an enumeration,
// tagged or not ("enum { A, B };" is the usual way to name constants).
bool declaresTagOnly(const Declaration& decl) {
  if (!(decl.specifiers & specifier::TagMask)) return false;
  if ((decl.specifiers & specifier::Enum) && decl.tagBody) return true;
  if (decl.tagName.empty()) return false;
  // A structure or union needs a tag name but no body, so "struct S;" passes. An enumeration
  // without a body does not: "enum E;" gives false, and collectDeclarators reports it.
  return decl.tagBody || !(decl.specifiers & specifier::Enum);
}

// Used for a function's return type, whose placement qualifiers applyDeclarator has already moved
// to the function itself.
const Type* withoutPlacement(const Type* type) {
  return type->withQualifiers(type->qualifiers() & ~qual::Placement);
}

// Every bit that names a calling convention.
constexpr uint16_t kConventionBits = qual::Convention | qual::Explicit;

// A parameter list of names only: an old-style definition.
bool isOldStyleList(const CallExpression& call) {
  if (call.arguments.empty()) return false;
  for (const ExprPtr& argument : call.arguments)
    if (!argument->is(NodeKind::Identifier)) return false;
  return true;
}

// An array becomes a pointer to its element type and keeps its own qualifiers except those of
// distance; a function becomes a pointer to itself. The function type and the parameter's object
// both get their type through here, so they stay in step.
const Type* parameterType(const Type* type) {
  if (type->isArray()) return pointerTo(type->target(), type->qualifiers() & ~qual::Distance);
  if (type->isFunction()) return pointerTo(type);
  return type;
}

// A parameter's type in a function type: as callers pass it. A _Bool is
// passed as an int that is 0 or 1.
const Type* passedType(const Type* type) {
  if (type->isBool()) return promotedBoolType(type->qualifiers());
  return promote(type);
}

// The storage of a file-level definition that was written with extern.
uint16_t definitionStorage(uint16_t storageClass) {
  return static_cast<uint16_t>((storageClass & ~storage::Extern) | storage::Public);
}

// An unnamed structure or union member: "struct { int a; };" inside a body.
bool isAnonymousMember(const Declaration& decl) {
  uint16_t tag = decl.specifiers & (specifier::Struct | specifier::Union);
  return tag && decl.tagName.empty() && decl.tagBody && isAbsent(decl.declarator.get());
}

}  // namespace

// --- Declarations ------------------------------------------------------------------

void IcodeGenerator::declareDeclaration(const Declaration& decl, bool isParameter, IcodeFunc* function) {
  bool atFile = state_.scopes.atFileLevel();
  uint16_t storageClass = decl.storage;
  if (atFile && !isParameter) storageClass = normalizeStorage(storageClass, true);
  if (storageClass & storage::Register) state_.usesRegisterKeyword = true;

  const Type* base = baseType(decl);
  std::vector<DeclaratorRecord> records;
  bool outer = blockDeclarators_;
  blockDeclarators_ = !atFile || isParameter;
  collectDeclarators(decl, base, decl.declarator.get(), false, records);
  blockDeclarators_ = outer;
  bool inlineReported = false;
  for (DeclaratorRecord& record : records) {
    record.storageClass = storageClass;
    record.isInline = decl.isInline;
    moveToPosition(record.node);
    if (decl.isInline && !record.type->isFunction() && !inlineReported) {
      report(3160, 4727);
      inlineReported = true;
    }
    if (storageClass & storage::Typedef) {
      if (record.variableCount) report(3210, 4737, record.name);
      declareTypedef(record);
      continue;
    }
    if (record.name.empty()) {
      if (isParameter && !record.type->isVoid()) {
        // An unnamed parameter still takes its place among the arguments.
        record.name = generateName(GeneratedKind::Temporary);
      } else {
        continue;
      }
    }
    if (isParameter) {
      record.storageClass |= storage::Arg;
      record.type = parameterType(record.type);
    }
    if (record.type->isFunction()) declareFunction(record, function);
    else declareObject(record, isParameter);
  }
}

void IcodeGenerator::collectDeclarators(const Declaration& decl, const Type* base, const ExpressionNode* declarator,
                                        bool typeName, std::vector<DeclaratorRecord>& records) {
  // Comma nodes form a tree, and visiting the left side before the right keeps the records in
  // source order. All of them start from the same base type.
  if (declarator && declarator->is(NodeKind::Infix) && declarator->operatorId() == punct::Comma) {
    collectDeclarators(decl, base, declarator->first(), typeName, records);
    collectDeclarators(decl, base, declarator->second(), typeName, records);
    return;
  }
  moveToPosition(declarator);
  DeclaratorRecord record;
  // Without a declarator the declaration itself stands in, so that declareDeclaration still has a
  // position to move to.
  record.node = declarator ? declarator : static_cast<const SyntaxNode*>(&decl);
  record.storageClass = decl.storage;
  const ExpressionNode* d = declarator;
  // The parts are peeled from the outside in: first the initializer, then the bit-field width, and
  // what remains is the declarator proper. Swapping the two steps would leave a width under an
  // initializer undetected.
  if (d && d->is(NodeKind::Infix) && d->operatorId() == punct::Assign) {
    record.initializer = d->second();
    d = d->first();
  }
  if (d && d->is(NodeKind::Infix) && d->operatorId() == punct::Colon) {
    record.width = d->second();
    record.hasWidth = true;
    d = d->first();
  }
  record.type = applyDeclarator(d, base, &record);
  // Nameless records survive in three cases: type names, void (for the parameter list "(void)")
  // and bit-fields with a width. Others are dropped here, with a message unless they declare a
  // tag.
  if (record.name.empty() && !typeName && !record.type->isVoid() && !record.hasWidth) {
    // "struct S { ... };", "enum E { ... };" and the forward declaration
    // "struct S;" declare only their tag.
    if (!declaresTagOnly(decl)) report(2800, 4701);
    return;
  }
  if (record.initializer && record.type->isFunction()) {
    // The record is dropped along with its initializer, so the function is not declared by this
    // declarator at all.
    report(2830, 4703);
    return;
  }
  records.push_back(std::move(record));
}

const Type* IcodeGenerator::declaredType(const Declaration& decl) {
  // With no record to fill, the declarator's name is discarded. Tags in the specifiers are still
  // declared, since baseType does that on the way.
  return applyDeclarator(decl.declarator.get(), baseType(decl), nullptr);
}

const Type* IcodeGenerator::baseType(const Declaration& decl) {
  const Type* type = specifiedType(decl, decl.qualifiers & ~specifier::Restrict);
  // restrict qualifies pointers only; nothing depends on it.
  if ((decl.qualifiers & specifier::Restrict) && !type->isPointerNotArray() && !type->isUndefined())
    report(3150, 4728, type->text());
  return type;
}

const Type* IcodeGenerator::specifiedType(const Declaration& decl, uint16_t q) {
  if (decl.specifiers & specifier::TypedefName) {
    const auto* entry = state_.scopes.typedefNames.lookup(decl.typedefName);
    const Type* type = entry ? entry->object : undefinedType();
    if (!entry) report(2130, 4704, decl.typedefName);
    // Qualifiers written with a typedef name add to the typedef's own.
    if (q) type = type->withQualifiers(type->qualifiers() | q);
    return type;
  }
  uint16_t tagBits = decl.specifiers & specifier::TagMask;
  if (tagBits) {
    if ((decl.specifiers & ~specifier::TagMask) || (tagBits & (tagBits - 1))) {
      addDetailText(Detail::TypeCombination);
      report(2910, 4705);
    }
    if (tagBits & specifier::Enum) return declareEnumSpecifier(decl, q);
    return declareStructSpecifier(decl, q);
  }
  if (decl.specifiers & specifier::Bool) {
    if (decl.specifiers != specifier::Bool) {
      addDetailText(Detail::TypeCombination);
      report(2910, 4729);
    }
    return boolType(q);
  }
  uint16_t bits = decl.specifiers & (0x1FF | specifier::LongLong);
  // No type specifier at all is int (static x; register i;).
  uint32_t code = bits ? specifierType(bits) : basic::Int;
  if (!code) {
    addDetailText(Detail::TypeCombination);
    report(2910, 4706);
    code = basic::Int;
  }
  return basicType(code, q);
}

// Functions without a prototype and variadic ones take the stack
// convention; under "rc" a function of neither kind without a convention of
// its own takes the register convention.
const FunctionType* IcodeGenerator::settleConvention(const FunctionType* function, bool oldStyle) {
  uint16_t q = function->qualifiers();
  bool eligible = function->hasPrototype() && !function->isVarargs() && !oldStyle;
  if (q & qual::Fastcall) {
    if (eligible) return function;
    if (function->isVarargs()) report(5500, 4738);
    return withStackConvention(function);
  }
  if (!options().registerConvention || !eligible || (q & kConventionBits)) return function;
  return static_cast<const FunctionType*>(function->withQualifiers(q | qual::Fastcall));
}

const Type* IcodeGenerator::applyDeclarator(const ExpressionNode* node, const Type* type, DeclaratorRecord* record) {
  if (!node || node->is(NodeKind::Text)) return type;
  if (node->is(NodeKind::Identifier)) {
    if (record) record->name = as<IdentifierExpression>(node)->text;
    return type;
  }
  // restrict after a '*' (or in a parameter's [ ]) qualifies a pointer, and
  // is dropped.
  uint16_t q = node->qualifierBits() & ~specifier::Restrict;
  if (node->is(NodeKind::Unary) && node->operatorId() == punct::Star) {
    if (uint16_t t = as<UnaryExpression>(node)->targetQualifiers & ~specifier::Restrict) {
      // A convention written before the '*' replaces the function's default.
      uint16_t own = type->qualifiers();
      if (type->isFunction() && (t & kConventionBits)) own &= ~kConventionBits;
      type = type->withQualifiers(own | t);
      if (type->isFunction()) type = settleConvention(static_cast<const FunctionType*>(type), false);
    }
    return applyDeclarator(node->first(), pointerTo(type, q), record);
  }
  if (node->is(NodeKind::Subscript)) {
    auto* subscript = as<SubscriptExpression>(node);
    int32_t count = -1;
    if (!isAbsent(subscript->index.get())) {
      int64_t value = 0;
      // A parameter's count may name earlier parameters, not declared yet:
      // such a count is not evaluated (the array becomes a pointer anyway).
      bool unevaluated = parameterDepth_ > 0 && mentionsNames(subscript->index.get()) &&
                         variableCountAllowed(subscript->operand.get(), record);
      bool constant = !unevaluated && evalIntegerConstant(subscript->index.get(), value);
      if (!constant && variableCountAllowed(subscript->operand.get(), record)) {
        if (record) record->variableCount = subscript->index.get();
      } else if (!constant || value <= 0) {
        report(2600, 4707);
      } else {
        // An object must fit a 16-bit offset and size: 65535 bytes at most.
        int64_t elementSize = type->size();
        // The count as a text: a long long count may need more than the
        // 32 bits of a %d.
        if (elementSize > 0 && value > 65535 / elementSize) {
          report(2870, 4708, std::to_string(value), static_cast<long long>(elementSize));
          value = 1;
        } else if (value > 65535) {
          report(2870, 4709, std::to_string(value), static_cast<long long>(elementSize));
          value = 1;
        }
        count = static_cast<int32_t>(value);
      }
    }
    return applyDeclarator(subscript->operand.get(), arrayOf(type, count, q), record);
  }
  if (node->is(NodeKind::Call)) {
    auto* call = as<CallExpression>(node);
    q |= type->qualifiers() & qual::Placement;
    FunctionType* function = newFunctionType(withoutPlacement(type), q);
    size_t n = call->arguments.size();
    ++parameterDepth_;
    for (size_t i = 0; i < n; ++i) {
      const ExpressionNode* argument = call->arguments[i].get();
      if (argument->is(NodeKind::Ellipsis)) {
        function->setVarargs(true);
        if (i + 1 != n) report(2860, 4710);
        continue;
      }
      if (argument->is(NodeKind::Declaration)) {
        auto* parameter = as<Declaration>(argument);
        const Type* t = declaredType(*parameter);
        if (t->isVoid() && isAbsent(parameter->declarator.get())) {
          if (i != 0) report(2850, 4711);
          continue;
        }
        function->addParameter(passedType(parameterType(t)));
        continue;
      }
      // An identifier of an old-style parameter list: in a definition the
      // type it is declared with, promoted as callers pass it, so that the
      // definition agrees with a prototype of the same function.
      if (definingOldStyle_ && argument->is(NodeKind::Identifier))
        function->addParameter(passedType(oldStyleParameterType(as<IdentifierExpression>(argument)->text)));
      else
        function->addParameter(undefinedType());
    }
    --parameterDepth_;
    if (n > 0) function->setPrototype(true);
    return applyDeclarator(call->operand.get(), settleConvention(function, isOldStyleList(*call)), record);
  }
  report(2950, 4712, node->displayName());
  return undefinedType();
}

// --- Typedef names, objects and functions ---------------------------------------------

void IcodeGenerator::declareTypedef(const DeclaratorRecord& record) {
  if (record.initializer) {
    report(2510, 4713);
    return;
  }
  if (record.name.empty()) {
    report(2520, 4714);
    return;
  }
  auto& table = state_.scopes.typedefNames;
  // Only the current scope is searched, so an inner typedef may hide an outer one. Within one
  // scope a repetition is accepted if classify finds no difference at all; even a Silent one is
  // refused.
  if (const Type* existing = table.lookupCurrent(record.name)) {
    if (classify(record.type, existing) != 0) {
      report(2280, 4715, record.name);
      return;
    }
  }
  table.declare(record.name, record.type);
}

Symbol* IcodeGenerator::findExternal(const std::string& name) {
  // Externals first declared inside a block are kept in this map, apart from the scopes, so
  // another block or the file level can find the same symbol. File-level names are the fallback,
  // and the result may be null.
  auto it = state_.blockExterns.find(name);
  if (it != state_.blockExterns.end()) return it->second;
  return state_.scopes.identifiers.lookupOutermost(name);
}

void IcodeGenerator::declareObject(DeclaratorRecord& record, bool isParameter) {
  if (record.variableCount && !isParameter) {
    declareVariableArray(record);
    return;
  }
  ScopedTable<Symbol>& table = state_.scopes.identifiers;
  bool atFile = state_.scopes.atFileLevel();
  uint16_t storageClass = record.storageClass;
  const Type* type = record.type;
  // At file level an initialized extern object is a definition, as if
  // extern were not written.
  if (atFile && record.initializer && (storageClass & storage::Extern)) storageClass = definitionStorage(storageClass);

  if (!atFile && !isParameter && (storageClass & storage::Extern)) {
    if (record.initializer) {
      report(2820, 4716);
      storageClass &= ~storage::Extern;
    } else {
      // A block-scope extern declaration names the object of the file.
      Symbol* symbol = findExternal(record.name);
      if (!symbol || symbol->type->isFunction()) {
        symbol = newSymbol(record.name, type, storage::Extern | storage::Static);
        program_->push_back(std::make_unique<IcodeDef>(symbol));
        state_.blockExterns[record.name] = symbol;
      }
      if (table.lookupCurrent(record.name) != symbol) table.declare(record.name, symbol);
      return;
    }
  }

  Symbol* symbol = table.lookupCurrent(record.name);
  if (!symbol && atFile) {
    auto it = state_.blockExterns.find(record.name);
    if (it != state_.blockExterns.end() && !it->second->type->isFunction()) {
      symbol = it->second;
      table.declare(record.name, symbol);
    }
  }
  if (!symbol) {
    bool isStatic = storageClass & (storage::Static | storage::Extern);
    bool nearOnStack = options().farData && !isStatic && !(type->qualifiers() & qual::Distance);
    if (nearOnStack) type = type->withQualifiers(type->qualifiers() | qual::Near);
    // An object defined in a segment of its own (#pragma segment) lies
    // outside the data group, where DS does not reach: it is far.
    bool ownSegment = currentSegment() && isStatic && !(storageClass & storage::Extern) && !type->isFunction();
    if (ownSegment && !(type->qualifiers() & qual::Distance)) type = type->withQualifiers(type->qualifiers() | qual::Far);
    symbol = newSymbol(record.name, type, storageClass);
    if (nearOnStack) symbol->flags |= symflag::NearOnStack;
    // Declarations of objects defined elsewhere, and automatic objects, keep
    // to the standard segments.
    if (!ownSegment) symbol->segment = nullptr;
    table.declare(record.name, symbol);
    emit(std::make_unique<IcodeDef>(symbol));
  } else {
    bool oldExtern = symbol->storageClass & storage::Extern;
    bool newExtern = storageClass & storage::Extern;
    if (!oldExtern && !newExtern) {
      // At file level repeated declarations are tentative definitions of one
      // object; only two initialisations, or a declaration inside a block,
      // declare it twice.
      if (!atFile || (symbol->value && record.initializer) || symbol->type->isFunction()) {
        report(2270, 4717, record.name);
      }
    }
    if (oldExtern && !newExtern) {
      symbol->storageClass = static_cast<uint16_t>((symbol->storageClass | storageClass) & ~storage::Extern);
    }
    // A later declaration may complete an array of unknown size.
    if (symbol->type->isArray() && symbol->type->elementCount() < 0 && type->isArray() && type->elementCount() >= 0)
      symbol->type = type;
  }

  if (record.initializer) {
    if (symbol->storageClass & storage::Static) initStatic(record.initializer, symbol);
    else initAutomatic(record, symbol);
  }
  if (!isParameter && symbol->type->size() < 0 && !(symbol->storageClass & storage::Extern) &&
      !symbol->type->isUndefined())
    report(2530, 4718, symbol->name);
  if (isParameter && symbol->type->basicCode() == basic::Float) narrowFloatParameter(symbol);
}

// A float parameter arrives as a double: the function's own float variable
// is set from it on entry.
void IcodeGenerator::narrowFloatParameter(Symbol* parameter) {
  // Relies on being called while the parameter's definition is still the last record. A parameter
  // whose name was already taken emitted none, and then nothing is changed.
  if (body_->empty() || body_->back()->symbol() != parameter) return;
  // Copies the storage class while it still has the Arg bit, so this must come before the bit is
  // cleared below.
  Symbol* arrived = newSymbol(generateName(GeneratedKind::Temporary), doubleType(), parameter->storageClass);
  // The double takes the parameter's place; the named one becomes a local.
  body_->back() = std::make_unique<IcodeDef>(arrived);
  parameter->storageClass &= ~storage::Arg;
  emit(std::make_unique<IcodeDef>(parameter));
  // For a float x the body now holds the double temporary, then x, then the assignment. The types
  // of the two operands make the assignment the narrowing step.
  VarOperand local(parameter), incoming(arrived);
  emitExpr(op::Assign, &local, &incoming);
}

Symbol* IcodeGenerator::declareFunction(const DeclaratorRecord& record, IcodeFunc* definition) {
  ScopedTable<Symbol>& table = state_.scopes.identifiers;
  bool atFile = state_.scopes.atFileLevel();
  auto* type = static_cast<const FunctionType*>(record.type);
  // The start-up code calls main with the stack convention.
  if (atFile && record.name == "main" && passesInRegisters(type))
    type = withStackConvention(type);
  uint16_t storageClass = record.storageClass;
  // Only while every file-level declaration says inline without extern is
  // the definition an inline one, which makes no external symbol.
  bool inlineOnly = record.isInline && (storageClass & storage::Public);
  // A function declared inside a block is still a function of the file.
  if (!atFile) storageClass = (storageClass & storage::Static) ? storage::Static : storage::Extern | storage::Static;
  // A definition written with extern is one without it.
  if (atFile && definition && (storageClass & storage::Extern)) storageClass = definitionStorage(storageClass);

  const ScopedTable<Symbol>::Entry* entry = table.lookup(record.name);
  Symbol* symbol = entry ? entry->object : nullptr;
  if (symbol && !symbol->type->isFunction() && !symbol->type->isUndefined()) {
    if (entry->level == table.level()) report(2270, 4719, record.name);
    symbol = nullptr;
  }
  if (!symbol) symbol = findExternal(record.name);
  if (symbol && !symbol->type->isFunction()) symbol = nullptr;
  if (!symbol) {
    symbol = newSymbol(record.name, type, storageClass);
    table.declare(record.name, symbol);
    if (!atFile) state_.blockExterns[record.name] = symbol;
  } else {
    auto* existing = static_cast<const FunctionType*>(symbol->type);
    bool implicit = state_.implicitFunctions.count(symbol) != 0;
    // Calls may already have pushed arguments, as for a function without a
    // prototype: the function keeps the stack convention.
    if ((implicit || existing->size() < 0) && passesInRegisters(type))
      type = withStackConvention(type);
    if (!implicit) {
      uint32_t bits = classify(type, existing);
      if (bits) reportConversion(bits, type, existing, false, formatText(icodeText("functionPrefix"), record.name));
    }
    // A prototype replaces a declaration without parameter list, and any
    // declaration replaces the guess of an implicit one.
    if (implicit || (existing->size() < 0 && type->size() == 0)) {
      symbol->type = type;
      state_.implicitFunctions.erase(symbol);
    }
    if ((symbol->storageClass & storage::Extern) && !(storageClass & storage::Extern))
      symbol->storageClass = static_cast<uint16_t>((symbol->storageClass | storageClass) & ~storage::Extern);
    if (table.lookupCurrent(record.name) != symbol) table.declare(record.name, symbol);
  }
  if (record.isInline) state_.inlineFunctions.insert(symbol);
  if (atFile) {
    auto [it, first] = state_.inlineOnly.try_emplace(symbol, inlineOnly);
    if (!first) it->second = it->second && inlineOnly;
  }
  if (!definition) {
    emit(std::make_unique<IcodeDef>(symbol));
    return symbol;
  }
  if (!state_.definedFunctions.insert(symbol).second) report(2310, 4720, record.name);
  definition->function = symbol;
  currentFunctionType_ = type;
  returnType_ = type->returnType();
  return symbol;
}

// --- Structures, unions and enumerations ---------------------------------------------

const Type* IcodeGenerator::declareStructSpecifier(const Declaration& decl, uint16_t qualifiers) {
  char kind = (decl.specifiers & specifier::Struct) ? 'S' : 'U';
  bool named = !decl.tagName.empty();
  std::string name = named ? decl.tagName : generateName(GeneratedKind::Struct);
  bool hasBody = decl.tagBody && decl.tagBody->is(NodeKind::Block);
  auto& table = state_.scopes.structTags;
  StructTag* tag = nullptr;
  bool layOut = hasBody;
  // A body looks for its tag in the current scope alone, so a definition in an inner block makes a
  // new type. Without a body the tag may come from any enclosing scope.
  if (named) {
    if (StructTag* current = table.lookupCurrent(name)) {
      // A size of zero or more means that the tag has been laid out; a forward declaration leaves
      // it negative. Completing the same tag object lets pointers made before the definition see
      // the members.
      if (hasBody && current->size >= 0) {
        report(2240, 4721, name);
        layOut = false;  // the first definition stays
      }
      tag = current;
    } else if (!hasBody) {
      if (const auto* outer = table.lookup(name)) tag = outer->object;
    }
  } else if (!hasBody) {
    report(2320, 4722);
  }
  if (!tag) {
    tag = newStructTag(name, kind);
    // The tag has to be in the table before the members are laid out, or a member such as "struct
    // S *next" would not find the structure it belongs to.
    table.declare(name, tag);
  }
  const Type* type = structType(tag, qualifiers);
  if (layOut) layoutMembers(tag, *as<BlockNode>(decl.tagBody.get()));
  return type;
}

void IcodeGenerator::layoutMembers(StructTag* tag, const BlockNode& body) {
  std::vector<MemberDeclaration> members;
  for (const NodePtr& item : body.items) {
    if (item && item->is(NodeKind::StaticAssertion)) {
      checkStaticAssertion(*as<StaticAssertion>(item.get()));
      continue;
    }
    if (!item || !item->is(NodeKind::Declaration)) continue;
    auto* decl = as<Declaration>(item.get());
    moveToPosition(decl);
    const Type* base = baseType(*decl);
    if (isAnonymousMember(*decl)) {
      reportLaterFeature(5400, 4730);
      MemberDeclaration m;
      m.type = base;
      m.anonymous = true;
      members.push_back(std::move(m));
      continue;
    }
    std::vector<DeclaratorRecord> records;
    collectDeclarators(*decl, base, decl->declarator.get(), false, records);
    for (const DeclaratorRecord& record : records) {
      if (record.name.empty() && !record.hasWidth) continue;
      MemberDeclaration m;
      m.name = record.name;
      m.type = record.type;
      m.hasWidth = record.hasWidth;
      m.explicitlySigned = (decl->specifiers & specifier::Signed) != 0;
      if (record.hasWidth) m.widthValid = evalIntegerConstant(record.width, m.width);
      members.push_back(std::move(m));
    }
  }
  moveToPosition(&body);
  layoutStruct(tag, members);
}

const Type* IcodeGenerator::declareEnumSpecifier(const Declaration& decl, uint16_t qualifiers) {
  bool named = !decl.tagName.empty();
  std::string name = named ? decl.tagName : generateName(GeneratedKind::Enum);
  bool hasBody = decl.tagBody && decl.tagBody->is(NodeKind::InitializerList);
  auto& table = state_.scopes.enumTags;
  EnumTag* tag = nullptr;
  if (EnumTag* current = table.lookupCurrent(name)) {
    // Unlike a structure, a repeated enumeration is still processed: its constants go into the
    // existing tag, continue its numbering, and are each reported if already declared.
    if (hasBody && current->hasBody) report(2250, 4723, name);
    tag = current;
  } else if (!hasBody) {
    if (const auto* outer = table.lookup(name)) tag = outer->object;
  }
  if (!tag) {
    tag = newEnumTag(name);
    table.declare(name, tag);
  }
  const Type* type = enumType(tag, qualifiers);
  if (hasBody) {
    tag->hasBody = true;
    const Type* constType = enumType(tag, qualifiers | qual::Const);
    int position = 0;
    for (const ExprPtr& item : as<InitializerList>(decl.tagBody.get())->items) {
      ++position;
      moveToPosition(item.get());
      // False means that the item is not of the form "name" or "name = value". Its one-based
      // position goes into the message, and the loop continues with the next item.
      if (declareEnumerator(item.get(), constType, tag)) continue;
      const std::string* declared = item ? item->declaredName() : nullptr;
      std::string tagText = isGeneratedName(name) ? std::string() : " " + name + " ";
      std::string nameText = declared ? formatText(icodeText("fullWidthName"), *declared) : std::string();
      report(2330, 4724, tagText, position, nameText);
    }
  }
  return type;
}

// Returns true once the item is dealt with, including after a message of its own, so the caller
// does not report it again.
bool IcodeGenerator::declareEnumerator(const ExpressionNode* item, const Type* constType, EnumTag* tag) {
  if (!item) return false;
  const ExpressionNode* nameNode = item;
  const ExpressionNode* valueNode = nullptr;
  if (item->is(NodeKind::Infix) && item->operatorId() == punct::Assign) {
    nameNode = item->first();
    valueNode = item->second();
  }
  if (!nameNode || !nameNode->is(NodeKind::Identifier)) return false;
  const std::string& name = as<IdentifierExpression>(nameNode)->text;
  auto& table = state_.scopes.identifiers;
  // A duplicate leaves nextValue untouched: in "{ A = 4, A = 9, B }" the second A is skipped and B
  // becomes 5.
  if (table.lookupCurrent(name)) {
    report(2260, 4725, name);
    return true;
  }
  int64_t value = tag->nextValue;
  if (valueNode) {
    int64_t given = 0;
    // A value that is not constant is reported, and the enumerator takes the next running value
    // instead.
    if (evalIntegerConstant(valueNode, given)) value = given;
    else report(2620, 4726, name);
  }
  value = normalizeValue(value, intType());
  // The plain sum is stored. If it passes the largest int, it is normalized when the next
  // enumerator takes it.
  tag->nextValue = static_cast<int32_t>(value + 1);
  Symbol* symbol = newSymbol(name, constType, 0);
  // Entered after the value has been evaluated, so an enumerator's own expression cannot refer to
  // it.
  table.declare(name, symbol);
  setValue(symbol, new IntConst(constType, value));
  return true;
}

void IcodeGenerator::checkStaticAssertion(const StaticAssertion& assertion) {
  moveToPosition(&assertion);
  int64_t value = 0;
  if (!evalIntegerConstant(assertion.condition.get(), value)) report(3140, 4731);
  else if (value == 0) report(3130, 4732, assertion.message);
}

bool IcodeGenerator::evalIntegerConstant(const ExpressionNode* node, int64_t& out) {
  // The expression goes through the ordinary generator, on a copy whose own members may change
  // without altering this one. It counts as constant if the result is an integer constant. On
  // failure out is not written, so callers keep their preset value.
  IcodeGenerator scratch(*this);
  OperandPtr value = scratch.generateExpression(node);
  if (!value->isIntConst()) return false;
  out = static_cast<IntConst*>(value.get())->value;
  return true;
}

// The type an old-style parameter is declared with between ')' and '{';
// int when it is not declared there.
const Type* IcodeGenerator::oldStyleParameterType(const std::string& name) {
  auto it = oldStyleParameters_.find(name);
  if (it == oldStyleParameters_.end()) return intType();
  // Not promoted here. applyDeclarator promotes the result for the function type, while the
  // parameter's own object keeps the declared type.
  return parameterType(applyDeclarator(it->second.second, baseType(*it->second.first), nullptr));
}

void IcodeGenerator::declareOldStyleParameter(const std::string& name) {
  auto it = oldStyleParameters_.find(name);
  DeclaratorRecord record;
  record.name = name;
  record.type = oldStyleParameterType(name);
  record.storageClass = storage::Arg;
  // A name without a declaration is an int with Arg alone; otherwise a written storage class such
  // as register is kept beside it.
  if (it != oldStyleParameters_.end()) {
    record.node = it->second.second;
    record.storageClass = static_cast<uint16_t>(it->second.first->storage | storage::Arg);
  }
  // Goes through the same path as prototype parameters, so an old-style float also gets its double
  // temporary.
  declareObject(record, true);
}

}  // namespace kcc
