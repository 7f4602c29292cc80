// Initializers: constant initial values of static objects, the assignments
// that initialize automatic ones, aggregate values with designators, brace
// elision and bit-field packing, string literals for character arrays,
// compound literals, and arrays whose size comes from their data.
//
// A braced initializer first becomes an image of the object (InitNode): the
// value given to each element or member, later ones overriding earlier ones.
// The image then becomes the object's data (a static object, or the constant
// part of an automatic one, copied from an anonymous static object) and the
// stores of the values that are not constant.
#include <algorithm>

#include "kcc/icode/generator.h"
#include "kcc/icode/semantics.h"
#include "kcc/parse/context.h"

namespace kcc {

// A position in an aggregate being initialized: the next element or member.
struct InitCursor {
  InitNode* node;
  size_t index;
};

// What an initializer gives one object.
struct InitNode : PooledObject {
  const Type* type = nullptr;
  // A scalar's value, a character array's string bytes, or the value of a
  // whole structure (whose parts may then override members).
  OperandPtr value;
  // Arrays: by element index; structures and unions: by member index.
  std::vector<std::unique_ptr<InitNode>> parts;
  size_t unionMember = 0;  // the member of a union given last
  int32_t count = 0;       // arrays: the highest element index given + 1
};

namespace {

OperandPtr filledBytes(int32_t count, char fill) {
  const Type* type = newArrayType(basicType(basic::UChar), count);
  return std::make_unique<BytesOperand>(type, std::string(static_cast<size_t>(std::max(count, 0)), fill));
}

// Elements and members without an initializer are zero.
OperandPtr zeroBytes(int32_t count) { return filledBytes(count, '\0'); }

// Alignment gaps between members take the "pad" byte.
OperandPtr padBytes(int32_t count) { return filledBytes(count, static_cast<char>(options().padByte)); }

bool isAggregate(const Type* type) { return type->isArray() || type->isStruct(); }

// An array that a string literal can initialize: of one-byte integers for a
// plain literal, of two-byte ones for a wide literal.
bool takesString(const Type* type, const ExpressionNode* item) {
  if (!item->is(NodeKind::String) || !type->isArray()) return false;
  const Type* element = type->target();
  int32_t size = as<StringExpression>(item)->wide ? 2 : 1;
  return element->isInteger() && !element->isEnum() && element->size() == size;
}

// A value that the assembly writer can write as data.
bool isConstantValue(const Operand* v) {
  if (v->isConstant() || v->isBytes() || v->isLabelAddress() || v->isDummy()) return true;
  if (v->isVar() && v->level == -1) {
    const Symbol* s = v->symbol();
    return s && (s->isStatic() || s->type->isFunction());
  }
  if (v->isList()) {
    for (const OperandPtr& item : static_cast<const ListOperand*>(v)->items)
      if (!isConstantValue(item.get())) return false;
    return true;
  }
  return false;
}

const std::vector<Member>& membersOf(const Type* type) { return static_cast<const StructType*>(type)->tag()->members; }
bool isUnion(const Type* type) { return static_cast<const StructType*>(type)->tag()->kind == 'U'; }

bool sameStructure(const Type* a, const Type* b) {
  return a->isStruct() && b->isStruct() &&
         static_cast<const StructType*>(a)->tag() == static_cast<const StructType*>(b)->tag();
}

// The type of element or member `index` of an aggregate.
const Type* partType(const Type* aggregate, size_t index) {
  if (aggregate->isArray()) return aggregate->target();
  return membersOf(aggregate)[index].type;
}

// A flexible array member: the last member of a structure, an array
// without a size.
bool isFlexibleMember(const Type* aggregate, size_t index) {
  if (!aggregate->isStruct() || isUnion(aggregate) || index + 1 != membersOf(aggregate).size()) return false;
  const Type* member = membersOf(aggregate)[index].type;
  return member->isArray() && member->elementCount() < 0;
}

// The part `index` of an aggregate's image, made on first use. Giving one
// member of a union a value takes it from the others.
InitNode& partOf(InitNode& node, size_t index) {
  if (node.type->isStruct() && isUnion(node.type) && node.unionMember != index) {
    node.parts.clear();
    node.value.reset();
    node.unionMember = index;
  }
  if (node.parts.size() <= index) node.parts.resize(index + 1);
  if (!node.parts[index]) {
    node.parts[index] = std::make_unique<InitNode>();
    node.parts[index]->type = partType(node.type, index);
  }
  if (node.type->isArray()) node.count = std::max(node.count, static_cast<int32_t>(index + 1));
  return *node.parts[index];
}

void clearNode(InitNode& node) {
  node.value.reset();
  node.parts.clear();
  node.count = 0;
}

// Whether the cursor stands on a part that a positional initializer may
// take: an element inside the array's size, a member that takes part in
// initialization, the first member of a union. Unnamed members are passed.
bool onPart(InitCursor& c) {
  const Type* type = c.node->type;
  if (type->isArray()) return type->elementCount() < 0 || c.index < static_cast<size_t>(type->elementCount());
  const std::vector<Member>& members = membersOf(type);
  while (c.index < members.size() && !members[c.index].initialized()) ++c.index;
  return c.index < members.size();
}

// Moves the cursor past the part it stands on; a union is done after one.
void advance(InitCursor& c) {
  if (c.node->type->isStruct() && isUnion(c.node->type)) c.index = membersOf(c.node->type).size();
  else ++c.index;
}

// The members from `from` on that an initializer could give a value (not a
// flexible array member).
int namedMembersFrom(const Type* type, size_t from) {
  int n = 0;
  const std::vector<Member>& members = membersOf(type);
  for (size_t i = from; i < members.size(); ++i)
    if (members[i].initialized() && !isFlexibleMember(type, i)) ++n;
  return n;
}

}  // namespace

// --- The image of an initializer ------------------------------------------------------

std::unique_ptr<InitNode> IcodeGenerator::initializerImage(const ExpressionNode* init, const Type* type) {
  auto root = std::make_unique<InitNode>();
  root->type = type;
  bool saved = deferPostfix_;
  // Each item's side effects take place before the next item is evaluated.
  deferPostfix_ = false;
  initNode(*root, init);
  deferPostfix_ = saved;
  return root;
}

void IcodeGenerator::initNode(InitNode& node, const ExpressionNode* item) {
  moveToPosition(item);
  clearNode(node);
  const Type* type = node.type;
  if (item->is(NodeKind::InitializerList)) {
    auto* list = as<InitializerList>(item);
    // A string in braces for a character array is the whole array.
    if (list->items.size() == 1 && takesString(type, list->items[0].get())) {
      initNode(node, list->items[0].get());
      return;
    }
    if (isAggregate(type)) {
      fillBraced(node, *list);
      return;
    }
    // A scalar in braces.
    if (list->items.empty()) {
      report(2580, 4803);
      node.value = std::make_unique<DummyOperand>(type);
      return;
    }
    if (list->items.size() > 1) {
      addDetailText(Detail::InitializersUsed, static_cast<int>(list->items.size()), 1);
      report(2780, 4804);
    }
    const ExpressionNode* first = list->items[0].get();
    if (first->is(NodeKind::Designation)) {
      reportScalarDesignator(*as<DesignatedInitializer>(first), type);
      node.value = std::make_unique<DummyOperand>(type);
      return;
    }
    initNode(node, first);
    return;
  }
  if (takesString(type, item)) {
    node.value = stringForArray(*as<StringExpression>(item), type);
    if (type->target()->size() > 0) node.count = valueSize(node.value.get()) / type->target()->size();
    return;
  }
  if (type->isArray()) {
    // An array initialized from anything but a string or a list.
    OperandPtr value = generateExpression(item);
    if (!value->type->isUndefined()) report(2920, 4805, value->type->text(), type->text());
    node.value = std::make_unique<DummyOperand>(type);
    return;
  }
  node.value = generateExpression(item, type);
}

void IcodeGenerator::fillBraced(InitNode& object, const InitializerList& list) {
  std::vector<InitCursor> path{{&object, 0}};
  bool designated = false;
  size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    const ExpressionNode* item = list.items[i].get();
    moveToPosition(item);
    if (item->is(NodeKind::Designation)) {
      designated = true;
      auto* designation = as<DesignatedInitializer>(item);
      if (!followDesignators(path, *designation)) continue;
      item = designation->value.get();
    } else if (!nextPart(path)) {
      addDetailText(Detail::InitializersUsed, static_cast<int>(n), static_cast<int>(i));
      report(2780, 4802);
      break;
    }
    initPart(path, item);
  }
  moveToPosition(&list);
  // A list of values in order that leaves members out is suspicious;
  // designators name the members they give and leave the others zero.
  if (designated) return;
  for (size_t level = path.size(); level-- > 0;) {
    const InitCursor& c = path[level];
    if (!c.node->type->isStruct() || isUnion(c.node->type)) continue;
    bool inProgress = level + 1 < path.size();
    int remaining = namedMembersFrom(c.node->type, c.index + (inProgress ? 1 : 0));
    if (remaining > 0) {
      addDetailText(Detail::MembersNotInitialized, remaining);
      report(5100, 4806);
      return;
    }
  }
}

void IcodeGenerator::reportScalarDesignator(const DesignatedInitializer& designation, const Type* type) {
  moveToPosition(&designation);
  if (designation.designators.empty() || designation.designators[0].index) report(3070, 4910, type->text());
  else report(3080, 4911, type->text());
}

bool IcodeGenerator::nextPart(std::vector<InitCursor>& path) {
  while (true) {
    if (onPart(path.back())) return true;
    if (path.size() == 1) return false;
    path.pop_back();
    advance(path.back());
  }
}

bool IcodeGenerator::followDesignators(std::vector<InitCursor>& path, const DesignatedInitializer& designation) {
  path.resize(1);
  const std::vector<Designator>& designators = designation.designators;
  for (size_t j = 0; j < designators.size(); ++j) {
    const Designator& d = designators[j];
    InitCursor& c = path.back();
    const Type* type = c.node->type;
    if (d.index) {
      if (!type->isArray()) {
        report(3070, 4901, type->text());
        return false;
      }
      int64_t k = 0;
      if (!evalIntegerConstant(d.index.get(), k)) {
        report(3060, 4902);
        return false;
      }
      if (k < 0 || k > 0xFFFF || (type->elementCount() >= 0 && k >= type->elementCount())) {
        report(3050, 4903, static_cast<long long>(k));
        return false;
      }
      c.index = static_cast<size_t>(k);
    } else {
      if (!type->isStruct()) {
        report(3080, 4904, type->text());
        return false;
      }
      const StructTag* tag = static_cast<const StructType*>(type)->tag();
      std::vector<size_t> steps;
      if (!tag->findMemberPath(d.member, steps)) {
        if (isGeneratedName(tag->name)) report(2890, 4905, d.member);
        else report(2900, 4906, tag->name, d.member);
        return false;
      }
      // A member of an anonymous member: its position is in that member.
      for (size_t s = 0; s + 1 < steps.size(); ++s) {
        path.back().index = steps[s];
        InitNode& inner = partOf(*path.back().node, steps[s]);
        path.push_back({&inner, 0});
      }
      path.back().index = steps.back();
    }
    if (j + 1 < designators.size()) {
      InitCursor& at = path.back();
      InitNode& inner = partOf(*at.node, at.index);
      path.push_back({&inner, 0});
    }
  }
  return true;
}

void IcodeGenerator::initPart(std::vector<InitCursor>& path, const ExpressionNode* item) {
  if (isFlexibleMember(path.back().node->type, path.back().index)) {
    report(3120, 4907);
    advance(path.back());
    return;
  }
  const Type* type = partType(path.back().node->type, path.back().index);
  if (item->is(NodeKind::InitializerList) || !isAggregate(type) || takesString(type, item)) {
    InitCursor& at = path.back();
    initNode(partOf(*at.node, at.index), item);
    advance(at);
    return;
  }
  // An expression for an aggregate: a structure of its type initializes it
  // whole; anything else begins its elements or members, the braces left
  // out. A string goes down to the character array it fills.
  OperandPtr value;
  if (!item->is(NodeKind::String)) value = generateExpression(item);
  while (isAggregate(type) && !takesString(type, item) && !(value && sameStructure(type, value->type))) {
    InitCursor& at = path.back();
    InitNode& inner = partOf(*at.node, at.index);
    path.push_back({&inner, 0});
    if (!onPart(path.back())) {
      // An aggregate without members takes nothing.
      path.pop_back();
      advance(path.back());
      return;
    }
    type = partType(inner.type, path.back().index);
  }
  InitCursor& at = path.back();
  InitNode& part = partOf(*at.node, at.index);
  if (value) {
    moveToPosition(item);
    clearNode(part);
    part.value = convert(std::move(value), type);
  } else {
    initNode(part, item);
  }
  advance(at);
}

// --- Data and stores from the image ---------------------------------------------------------

OperandPtr IcodeGenerator::dataOf(const InitNode* node, const Type* type, bool zeroForNonConstant, bool& constant) {
  int32_t size = type->size();
  if (type->isArray() && type->elementCount() < 0 && node) size = node->count * std::max(type->target()->size(), 0);
  // (A part of a designator that failed has no value.)
  if (!node || (!node->value && (node->parts.empty() || !isAggregate(type)))) return zeroBytes(size);
  if (node->value && (node->parts.empty() || node->value->isBytes())) {
    if (isConstantValue(node->value.get())) return node->value->clone();
    constant = false;
    return zeroForNonConstant ? zeroBytes(size) : node->value->clone();
  }
  if (node->value) constant = false;  // a whole structure with members given after it
  auto list = std::make_unique<ListOperand>(initListType());
  if (type->isArray()) {
    const Type* element = type->target();
    int32_t elementSize = std::max(element->size(), 0);
    int32_t count = type->elementCount() >= 0 ? type->elementCount() : node->count;
    int32_t zeros = 0;  // elements of a zero run not yet written
    for (int32_t k = 0; k < count; ++k) {
      const InitNode* part = static_cast<size_t>(k) < node->parts.size() ? node->parts[k].get() : nullptr;
      if (!part) {
        ++zeros;
        continue;
      }
      if (zeros) list->items.push_back(zeroBytes(zeros * elementSize));
      zeros = 0;
      list->items.push_back(dataOf(part, element, zeroForNonConstant, constant));
    }
    if (zeros) list->items.push_back(zeroBytes(zeros * elementSize));
    return list;
  }
  const std::vector<Member>& members = membersOf(type);
  bool unionType = isUnion(type);
  int32_t offset = 0;
  for (size_t m = 0; m < members.size(); ++m) {
    // A flexible array member has no bytes of its own.
    if ((unionType && m != node->unionMember) || isFlexibleMember(type, m)) continue;
    const Member& member = members[m];
    const InitNode* part = m < node->parts.size() ? node->parts[m].get() : nullptr;
    if (member.offset > offset) {
      list->items.push_back(part ? padBytes(member.offset - offset) : zeroBytes(member.offset - offset));
      offset = member.offset;
    }
    if (member.offset < offset) continue;  // a later bit-field of a unit already written
    OperandPtr v = member.bitWidth > 0 ? packBitFields(*node, members, m, zeroForNonConstant, constant)
                                       : dataOf(part, member.type, zeroForNonConstant, constant);
    offset += valueSize(v.get());
    list->items.push_back(std::move(v));
  }
  if (type->size() > offset) list->items.push_back(zeroBytes(type->size() - offset));
  return list;
}

OperandPtr IcodeGenerator::packBitFields(const InitNode& node, const std::vector<Member>& members, size_t first,
                                         bool zeroForNonConstant, bool& constant) {
  const Member& unitMember = members[first];
  const Type* unitType = unitMember.type->withQualifiers(0);
  if (unitType->isBool()) unitType = basicType(basic::UChar);
  uint64_t bits = 0;
  bool isUnionType = isUnion(node.type);
  for (size_t m = first; m < members.size() && members[m].offset == unitMember.offset && members[m].bitWidth > 0;
       ++m) {
    if (isUnionType && m != first) break;
    const InitNode* part = m < node.parts.size() ? node.parts[m].get() : nullptr;
    if (!part || !part->value) continue;
    int64_t x = 0;
    if (part->value->isIntConst()) {
      x = static_cast<IntConst*>(part->value.get())->value;
    } else if (!part->value->isDummy()) {
      constant = false;
      if (!zeroForNonConstant) report(2630, 4807);
      continue;
    }
    const Member& member = members[m];
    uint64_t mask = member.bitWidth >= 64 ? ~0ULL : (1ULL << member.bitWidth) - 1;
    bits |= (static_cast<uint64_t>(x) & mask) << member.bitPosition;
  }
  return std::make_unique<IntConst>(unitType, normalizeValue(static_cast<int64_t>(bits), unitType));
}

void IcodeGenerator::storeValues(const InitNode& node, const Operand& address) {
  // Initial values go also into const objects: no check of the target.
  auto store = [&](OperandPtr target, const Operand& value) {
    OperandPtr converted = convert(toRvalue(value.clone()), target->type);
    emitExpr(op::Assign, target.get(), converted.get());
  };
  if (node.value && !isConstantValue(node.value.get())) {
    OperandPtr target = dereference(address.clone());
    target->type = node.type;
    store(std::move(target), *node.value);
  }
  if (node.parts.empty()) return;
  bool array = node.type->isArray();
  for (size_t k = 0; k < node.parts.size(); ++k) {
    const InitNode* part = node.parts[k].get();
    if (!part) continue;
    Member member;
    if (array) {
      member.type = node.type->target();
      member.offset = static_cast<int32_t>(k) * std::max(member.type->size(), 0);
    } else {
      member = membersOf(node.type)[k];
    }
    OperandPtr object = memberOf(address.clone(), member, 0);
    if (!object) continue;
    if (member.bitWidth > 0 || !isAggregate(member.type)) {
      if (part->value && !isConstantValue(part->value.get())) store(std::move(object), *part->value);
      continue;
    }
    OperandPtr inner = addressOf(std::move(object));
    if (inner) storeValues(*part, *inner);
  }
}

namespace {

// The bytes that stores of values that are not constant write whole (no
// bit-fields); when they cover the object, no constant data goes first.
int32_t bytesStoredWhole(const InitNode& node, const Type* type) {
  if (node.value) {
    if (isConstantValue(node.value.get())) return 0;
    return node.parts.empty() ? std::max(type->size(), 0) : 0;
  }
  int32_t total = 0;
  for (size_t k = 0; k < node.parts.size(); ++k) {
    const InitNode* part = node.parts[k].get();
    if (!part) continue;
    if (!type->isArray() && membersOf(type)[k].bitWidth > 0) return 0;
    total += bytesStoredWhole(*part, part->type);
  }
  return total;
}

}  // namespace

// --- Static objects ------------------------------------------------------------------------

OperandPtr IcodeGenerator::staticValue(const ExpressionNode* init, const Type* type) {
  IcodeList captured;
  IcodeList* outer = body_;
  body_ = &captured;
  ++state_.staticInitDepth;
  int errorsBefore = diagnostics().errorCount;
  OperandPtr value = generateInitializer(init, type);
  --state_.staticInitDepth;
  body_ = outer;
  // Definitions made on the way (string literals) stay; anything that would
  // run at run time makes the value no constant.
  bool instructions = false;
  for (IcodePtr& record : captured) {
    if (record->isDef()) body_->push_back(std::move(record));
    else instructions = true;
  }
  bool constant = isConstantValue(value.get());
  if ((instructions || !constant) && diagnostics().errorCount == errorsBefore) {
    report(2580, 4801);
    return nullptr;
  }
  if (!constant) return nullptr;
  return value;
}

void IcodeGenerator::initStatic(const ExpressionNode* init, Symbol* symbol) {
  OperandPtr value = staticValue(init, symbol->type);
  if (!value) return;
  if (symbol->type->isArray()) {
    fitArrayToData(symbol, value.get());
    if (value->isBytes()) value->type = symbol->type;
  }
  setValue(symbol, value.release());
}

OperandPtr IcodeGenerator::generateInitializer(const ExpressionNode* item, const Type* type) {
  std::unique_ptr<InitNode> image = initializerImage(item, type);
  bool constant = true;
  return dataOf(image.get(), type, false, constant);
}

// The bytes of a string literal for a character array: the terminating zero
// dropped when the array is one element short of it, zero elements added up
// to a larger array, and a literal too long for the array cut to its size.
OperandPtr IcodeGenerator::stringForArray(const StringExpression& s, const Type* arrayType) {
  std::string bytes = s.bytes;
  int32_t elementSize = std::max(arrayType->target()->size(), 1);
  int32_t zero = s.wide ? 2 : 1;
  int32_t count = arrayType->elementCount();
  if (count >= 0) {
    int32_t n = count * elementSize;
    int32_t d = static_cast<int32_t>(bytes.size());
    if (n == d - zero) {
      bytes.resize(static_cast<size_t>(n));
    } else if (n > d) {
      bytes.append(static_cast<size_t>(n - d), '\0');
    } else if (n < d) {
      addDetailText(Detail::ArrayTooSmall, n, d);
      report(2940, 4808);
      bytes.resize(static_cast<size_t>(n));
    }
  }
  return std::make_unique<BytesOperand>(arrayType, std::move(bytes));
}

// --- Arrays completed from their data -----------------------------------------------------

const Type* IcodeGenerator::fitArrayType(const Type* arrayType, const Operand* value) {
  int32_t elementSize = arrayType->target()->size();
  int32_t n = arrayType->size();
  int32_t d = valueSize(value);
  if (n < 0 || arrayType->elementCount() < 0) {
    n = d;
  } else if (n < d) {
    addDetailText(Detail::ArrayTooSmall, n, d);
    report(2940, 4809);
  }
  if (elementSize <= 0) return arrayType;
  int32_t count = (n + elementSize - 1) / elementSize;
  if (n % elementSize != 0) {
    addDetailText(Detail::DataSizeNotMultiple, d, elementSize);
    report(2930, 4810);
  }
  if (arrayType->elementCount() >= 0) return arrayType;
  // A fresh type: the declared one may be a typedef that other objects use.
  return newArrayType(arrayType->target(), count, arrayType->qualifiers());
}

void IcodeGenerator::fitArrayToData(Symbol* symbol, const Operand* value) {
  symbol->type = fitArrayType(symbol->type, value);
}

// --- Automatic objects ----------------------------------------------------------------------

void IcodeGenerator::initAutomatic(const DeclaratorRecord& record, Symbol* symbol) {
  initializeObject(symbol, record.initializer);
  flushDeferred();
}

void IcodeGenerator::initializeObject(Symbol* symbol, const ExpressionNode* init) {
  const Type* type = symbol->type;
  auto target = std::make_unique<VarOperand>(symbol);
  OperandPtr value;
  if (isAggregate(type)) {
    if (takesString(type, init)) {
      OperandPtr bytes = stringForArray(*as<StringExpression>(init), type);
      fitArrayToData(symbol, bytes.get());
      bytes->type = symbol->type;
      target->type = symbol->type;
      value = makeStaticObject(symbol->type, std::move(bytes));
    } else if (init->is(NodeKind::InitializerList)) {
      initializeAggregate(symbol, *as<InitializerList>(init));
      return;
    } else {
      bool saved = deferPostfix_;
      deferPostfix_ = false;
      value = generateExpression(init);
      deferPostfix_ = saved;
      if (type->isArray()) {
        if (!value->type->isUndefined()) report(2570, 4811);
        return;
      }
      value = convert(std::move(value), type);
    }
  } else {
    const ExpressionNode* item = init;
    if (item->is(NodeKind::InitializerList)) {
      auto* list = as<InitializerList>(item);
      if (list->items.empty()) {
        report(2580, 4812);
        return;
      }
      if (list->items.size() > 1) {
        addDetailText(Detail::InitializersUsed, static_cast<int>(list->items.size()), 1);
        report(2780, 4813);
      }
      item = list->items[0].get();
      if (item->is(NodeKind::Designation)) {
        reportScalarDesignator(*as<DesignatedInitializer>(item), type);
        return;
      }
    }
    value = generateExpression(item);
    value = convert(std::move(value), type);
  }
  emitExpr(op::Assign, target.get(), value.get());
  if (type->isConst() && value->isConstant()) setValue(symbol, value->clone().release());
}

void IcodeGenerator::initializeAggregate(Symbol* symbol, const InitializerList& list) {
  std::unique_ptr<InitNode> image = initializerImage(&list, symbol->type);
  bool constant = true;
  OperandPtr data = dataOf(image.get(), symbol->type, true, constant);
  if (symbol->type->isArray()) fitArrayToData(symbol, data.get());
  const Type* type = symbol->type;
  image->type = type;
  // The constant part is copied from an anonymous static object, unless
  // the values computed at run time write every byte.
  if (constant || bytesStoredWhole(*image, type) < type->size()) {
    OperandPtr copy = makeStaticObject(type, std::move(data));
    VarOperand target(symbol, type);
    emitExpr(op::Assign, &target, copy.get());
  }
  if (constant) return;
  reportLaterFeature(5330, 4908);
  OperandPtr address = addressOf(std::make_unique<VarOperand>(symbol, type));
  storeValues(*image, *address);
}

// --- Compound literals ------------------------------------------------------------------

OperandPtr IcodeGenerator::generateCompoundLiteral(const CompoundLiteral& e, int flags) {
  const Type* type = declaredType(*e.type);
  bool openArray = type->isArray() && type->elementCount() < 0 && type->target()->size() > 0;
  if (type->isUndefined()) return std::make_unique<DummyOperand>(undefinedType());
  if (type->isFunction() || type->isVoid() || (type->size() < 0 && !openArray)) {
    report(3200, 4909, type->text());
    return std::make_unique<DummyOperand>();
  }
  OperandPtr object;
  if (state_.scopes.atFileLevel()) {
    // Outside functions the object is static; its value must be constant.
    OperandPtr value = staticValue(e.list.get(), type);
    if (!value || value->isDummy()) return std::make_unique<DummyOperand>(type);
    if (type->isArray()) type = fitArrayType(type, value.get());
    if (value->isBytes()) value->type = type;
    object = makeStaticObject(type, std::move(value));
  } else {
    // In a block it is an automatic object of the block, initialized each
    // time the expression is evaluated.
    if (options().farData && !(type->qualifiers() & qual::Distance))
      type = type->withQualifiers(type->qualifiers() | qual::Near);
    Symbol* symbol = newSymbol(generateName(GeneratedKind::Temporary), type, 0);
    emit(std::make_unique<IcodeDef>(symbol));
    initializeObject(symbol, e.list.get());
    object = std::make_unique<VarOperand>(symbol);
  }
  return (flags & kNoDecay) ? std::move(object) : decay(std::move(object));
}

}  // namespace kcc
