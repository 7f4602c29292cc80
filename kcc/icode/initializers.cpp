// Initializers: constant initial values of static objects, the assignments
// that initialize automatic ones, aggregate values with brace elision and
// bit-field packing, string literals for character arrays, and arrays whose
// size comes from their data.
#include <algorithm>

#include "kcc/icode/generator.h"
#include "kcc/icode/semantics.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {

OperandPtr filledBytes(int32_t count, char fill) {
  const Type* type = newArrayType(basicType(basic::UChar), count);
  return std::make_unique<BytesOperand>(type, std::string(static_cast<size_t>(std::max(count, 0)), fill));
}

// Elements and members without an initializer are zero.
OperandPtr zeroBytes(int32_t count) { return filledBytes(count, '\0'); }

// Alignment gaps between members take the "pad" byte.
OperandPtr padBytes(int32_t count) { return filledBytes(count, static_cast<char>(options().padByte)); }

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

}  // namespace

// --- Static objects ------------------------------------------------------------------------

OperandPtr IcodeGenerator::initStatic(const ExpressionNode* init, const Type* type, Symbol* symbol) {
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
    return std::make_unique<DummyOperand>(type);
  }
  if (!constant) return std::make_unique<DummyOperand>(type);
  if (symbol) {
    if (symbol->type->isArray()) {
      fitArrayToData(symbol, value.get());
      if (value->isBytes()) value->type = symbol->type;
    }
    setValue(symbol, value->clone().release());
  }
  return value;
}

OperandPtr IcodeGenerator::generateInitializer(const ExpressionNode* item, const Type* type) {
  moveToPosition(item);
  if (item->is(NodeKind::InitializerList)) {
    auto* list = as<InitializerList>(item);
    if (type->isArray() || type->isStruct()) {
      size_t position = 0;
      OperandPtr value = buildAggregate(*list, type, position);
      if (position < list->items.size()) {
        addDetailText(Detail::InitializersUsed, static_cast<int>(list->items.size()), static_cast<int>(position));
        report(2780, 4802);
      }
      return value;
    }
    // A scalar in braces.
    if (list->items.empty()) {
      report(2580, 4803);
      return std::make_unique<DummyOperand>(type);
    }
    if (list->items.size() > 1) {
      addDetailText(Detail::InitializersUsed, static_cast<int>(list->items.size()), 1);
      report(2780, 4804);
    }
    return generateInitializer(list->items[0].get(), type);
  }
  if (takesString(type, item)) return stringForArray(*as<StringExpression>(item), type);
  if (type->isArray()) {
    // An array initialized from anything but a string or a list.
    OperandPtr value = generateExpression(item);
    if (!value->type->isUndefined()) report(2920, 4805, value->type->text(), type->text());
    return std::make_unique<DummyOperand>(type);
  }
  return generateExpression(item, type);
}

OperandPtr IcodeGenerator::buildAggregate(const InitializerList& list, const Type* type, size_t& position) {
  if (type->isArray()) return buildArray(list, type, position);
  if (type->isStruct()) return buildStruct(list, type, position);
  if (position >= list.items.size()) return nullptr;
  return generateInitializer(list.items[position++].get(), type);
}

OperandPtr IcodeGenerator::buildElement(const InitializerList& list, const Type* type, size_t& position) {
  const ExpressionNode* item = list.items[position].get();
  // A braced list or a string for a character array is the element's own;
  // anything else starts the element's values with the braces elided.
  if (item->is(NodeKind::InitializerList) || takesString(type, item)) {
    ++position;
    return generateInitializer(item, type);
  }
  return buildAggregate(list, type, position);
}

OperandPtr IcodeGenerator::buildArray(const InitializerList& list, const Type* type, size_t& position) {
  const Type* element = type->target();
  int32_t count = type->elementCount();
  int32_t elementSize = std::max(element->size(), 0);
  size_t n = list.items.size();
  // char s[] = { "abc" }: the braced string is the whole array.
  if (position + 1 == n && takesString(type, list.items[position].get())) {
    return stringForArray(*as<StringExpression>(list.items[position++].get()), type);
  }
  auto value = std::make_unique<ListOperand>(initListType());
  for (int32_t k = 0; count < 0 || k < count; ++k) {
    if (position >= n) {
      if (count >= 0) value->items.push_back(zeroBytes((count - k) * elementSize));
      break;
    }
    OperandPtr v = buildElement(list, element, position);
    if (!v) break;
    value->items.push_back(std::move(v));
  }
  return value;
}

OperandPtr IcodeGenerator::buildStruct(const InitializerList& list, const Type* type, size_t& position) {
  const StructTag* tag = static_cast<const StructType*>(type)->tag();
  const std::vector<Member>& members = tag->members;
  bool isUnion = tag->kind == 'U';
  size_t n = list.items.size();
  auto value = std::make_unique<ListOperand>(initListType());
  int32_t offset = 0;
  size_t m = 0;
  while (m < members.size() && position < n) {
    const Member& member = members[m];
    if (member.name.empty()) {  // unnamed bit-fields take no initializer
      ++m;
      continue;
    }
    if (member.offset > offset) {
      value->items.push_back(padBytes(member.offset - offset));
      offset = member.offset;
    }
    OperandPtr v;
    if (member.bitWidth > 0) {
      v = packBitFields(list, members, m, position);
    } else {
      v = buildElement(list, member.type, position);
      ++m;
    }
    if (!v) break;
    offset += valueSize(v.get());
    value->items.push_back(std::move(v));
    if (isUnion) break;
  }
  if (!isUnion) {
    int remaining = 0;
    for (size_t i = m; i < members.size(); ++i)
      if (!members[i].name.empty()) ++remaining;
    if (remaining > 0) {
      addDetailText(Detail::MembersNotInitialized, remaining);
      report(5100, 4806);
    }
  }
  if (tag->size > offset) value->items.push_back(zeroBytes(tag->size - offset));
  return value;
}

OperandPtr IcodeGenerator::packBitFields(const InitializerList& list, const std::vector<Member>& members, size_t& m,
                                         size_t& position) {
  const Member& first = members[m];
  int32_t unit = first.offset;
  const Type* unitType = first.type->withQualifiers(0);
  uint64_t bits = 0;
  while (m < members.size() && members[m].offset == unit && members[m].bitWidth > 0) {
    const Member& member = members[m];
    ++m;
    if (member.name.empty()) continue;
    if (position >= list.items.size()) break;
    const ExpressionNode* item = list.items[position++].get();
    OperandPtr v = generateExpression(item);
    int64_t x = 0;
    if (v->isIntConst()) x = static_cast<IntConst*>(v.get())->value;
    else if (!v->type->isUndefined()) report(2630, 4807);
    uint64_t mask = member.bitWidth >= 64 ? ~0ULL : (1ULL << member.bitWidth) - 1;
    bits |= (static_cast<uint64_t>(x) & mask) << member.bitPosition;
  }
  return std::make_unique<IntConst>(unitType, normalizeValue(static_cast<int64_t>(bits), unitType));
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
  const ExpressionNode* init = record.initializer;
  const Type* type = symbol->type;
  auto target = std::make_unique<VarOperand>(symbol);
  OperandPtr value;
  if (type->isArray() || type->isStruct()) {
    if (takesString(type, init)) {
      OperandPtr bytes = stringForArray(*as<StringExpression>(init), type);
      fitArrayToData(symbol, bytes.get());
      bytes->type = symbol->type;
      target->type = symbol->type;
      value = makeStaticObject(symbol->type, std::move(bytes));
    } else if (init->is(NodeKind::InitializerList)) {
      OperandPtr data = initStatic(init, type, nullptr);
      if (data->isDummy()) return;
      if (type->isArray()) fitArrayToData(symbol, data.get());
      target->type = symbol->type;
      value = makeStaticObject(symbol->type, std::move(data));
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
    }
    value = generateExpression(item);
    value = convert(std::move(value), type);
  }
  emitExpr(op::Assign, target.get(), value.get());
  flushDeferred();
  if (type->isConst() && value->isConstant()) setValue(symbol, value->clone().release());
}

}  // namespace kcc
