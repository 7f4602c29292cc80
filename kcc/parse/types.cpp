/*
 * Builds and owns the types of the 16-bit target in one table that lives as long as the process,
 * so code passes types around as plain pointers. Basic, pointer, structure, union and enumeration
 * types are interned: the same parts give the same object. Array and function types are made anew
 * on each request, so they need more than a pointer comparison. Qualifiers are changed by asking
 * for another type, not by altering one. Structure types read size and members from a shared tag
 * record, which layoutStruct fills in, so types made before the layout see its result.
 */
#include "kcc/parse/types.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "kcc/parse/context.h"

namespace kcc {

namespace {

// One basic type of the target. The rank orders types for conversionRank; void and undefined have
// rank 0, the same as a code that is not in the table.
struct BasicRow {
  uint32_t code;
  int32_t size;
  int rank;
  const char* shortName;
  const char* longName;
};

// The fixed table of basic types of the 16-bit target.
constexpr BasicRow kBasicRows[] = {
    {0x10000, 2, 10, "null", "null"},
    {0x10010, 2, 10, "null", "null"},
    {0x1, 1, 20, "L1", "signed char"},
    {0x2, 1, 30, "I1", "signed char"},
    {0x4, 1, 31, "U1", "unsigned char"},
    {0x8, 2, 40, "L2", "int"},
    {0x10, 2, 50, "I2", "int"},
    {0x20, 2, 51, "U2", "unsigned int"},
    {0x40, 4, 60, "L4", "long"},
    {0x80, 4, 70, "I4", "long"},
    {0x100, 4, 71, "U4", "unsigned long"},
    {0x8000, 8, 75, "L8", "long long"},
    {0x800, 8, 80, "I8", "long long"},
    {0x1000, 8, 81, "U8", "unsigned long long"},
    {0x200, 4, 100, "F4", "float"},
    {0x400, 8, 110, "F8", "double"},
    {0x2000, 0, 0, "void", "void"},
    {0x4000, 2, 0, "undefined", "undefined"},
};

// Returns null for an unknown code; the callers turn that into size -1, the text "?" or rank 0.
const BasicRow* findBasicRow(uint32_t code) {
  for (const BasicRow& row : kBasicRows)
    if (row.code == code) return &row;
  return nullptr;
}

// The standard library has no hash for a pair, so the pointer index brings its own. A collision
// costs only time, because the map still compares whole keys.
struct PointerKeyHash {
  size_t operator()(const std::pair<const Type*, uint16_t>& key) const {
    return std::hash<const void*>()(key.first) ^ (static_cast<size_t>(key.second) << 7);
  }
};

// Every type and tag record of the run, and the interning indexes.
struct TypeTable {
  // The vectors hold pointers to the records, so addresses handed out stay valid when a vector
  // grows.
  std::vector<std::unique_ptr<Type>> all;
  std::vector<std::unique_ptr<StructTag>> structTags;
  std::vector<std::unique_ptr<EnumTag>> enumTags;
  // Keyed by code, qualifiers and flags packed in one number.
  std::unordered_map<uint64_t, const BasicType*> basics;
  std::unordered_map<std::pair<const Type*, uint16_t>, const PointerType*, PointerKeyHash> pointers;
  // Structure, union and enumeration types by tag record and qualifiers.
  std::map<std::pair<const void*, uint16_t>, const Type*> tagged;
  const InitListType* initList = nullptr;
};

TypeTable& table() {
  static TypeTable* t = new TypeTable;  // lives to the end of the process
  return *t;
}

// Hands the type to the table and returns a plain pointer that stays valid for the rest of the
// process.
template <typename T>
T* keep(std::unique_ptr<T> type) {
  T* raw = type.get();
  table().all.push_back(std::move(type));
  return raw;
}

bool shortNames = false;

// The qualifier words of a type, each preceded by a blank. Near and far
// follow the "ptrdist" setting: 0 hides an explicit near, 1 hides the
// model's default distance, 2 shows exactly what was written.
std::string qualifierWords(const Type* type) {
  uint16_t q = type->qualifiers();
  std::string words;
  if (q & qual::Const) words += " const";
  if (q & qual::Volatile) words += " volatile";
  // A function's default distance comes from the code model, that of other types from the data
  // model.
  bool defaultFar = type->isFunction() ? options().farCode : options().farData;
  bool showFar = (q & qual::Far) != 0;
  bool showNear = (q & qual::Near) != 0;
  switch (options().pointerDistance) {
    case 0:
      showNear = false;
      break;
    // With far data, "char far" is shown as "char" here, while an explicit near stays visible;
    // with near data it is the other way round.
    case 1:
      if (defaultFar) showFar = false;
      else showNear = false;
      break;
    default:
      break;
  }
  if (showFar) words += " far";
  if (showNear) words += " near";
  if (type->isFunction() && (q & qual::Fastcall)) words += " _fastcall";
  return words;
}

}  // namespace

std::string typeTextOf(const Type* type) { return type->coreText() + qualifierWords(type); }

std::string Type::text() const { return typeTextOf(this); }

// Decides the distance in order: a written far, a written near, the element type for an array, and
// last the memory model.
bool Type::liesFar() const {
  if (qualifiers_ & qual::Far) return true;
  if (qualifiers_ & qual::Near) return false;
  // "char far a[10]": the distance written with the element is the array's.
  if (isArray() && target()) return target()->liesFar();
  return isFunction() ? options().farCode : options().farData;
}

// --- BasicType ---------------------------------------------------------------

const Type* BasicType::withQualifiers(uint16_t q) const { return basicType(code_, q, flags_); }

// The flags take part because _Bool and unsigned char share one code and differ only in kBoolean.
bool BasicType::equals(const Type* other) const {
  if (other == this) return true;
  if (!other->isBasic() || other->qualifiers() != qualifiers_ || other->flags() != flags_) return false;
  return static_cast<const BasicType*>(other)->code_ == code_;
}

BasicType::BasicType(uint32_t code, uint16_t q, uint8_t f) : Type(q, f), code_(code) {
  kinds_ |= BasicKind;
  // The low 16 bits drop the 0x10000 mark of the null codes: 0x10010 becomes 0x10, the code of
  // int, and 0x10000 becomes 0. fullCode gives the code with the mark.
  basicCode_ = code & 0xFFFF;
  const BasicRow* row = findBasicRow(code_);
  size_ = row ? row->size : -1;
}

std::string BasicType::coreText() const {
  // The flags are tested before the table, so such types keep these names even when short names
  // are on. A constant 200 has the type unsigned char but is shown as "int".
  if (flags_ & kShownAsInt) return "int";
  if (flags_ & kBoolean) return "_Bool";
  const BasicRow* row = findBasicRow(code_);
  if (!row) return "?";
  return shortNames ? row->shortName : row->longName;
}

// --- PointerType ---------------------------------------------------------------

const Type* PointerType::withQualifiers(uint16_t q) const { return pointerTo(target_, q); }

// Targets are compared by structure. Pointers to two separately made but equal arrays are
// different objects, since interning goes by the target's address, yet they compare equal here.
bool PointerType::equals(const Type* other) const {
  if (other == this) return true;
  if (!other->isPointerNotArray() || other->qualifiers() != qualifiers_ || other->flags() != flags_) return false;
  return target_->equals(other->target());
}

// The distance belongs to the target: the pointer's own qualifiers say where the pointer itself
// lies and do not affect its size.
bool PointerType::isFar() const { return target_->liesFar(); }

// A far address takes a segment and an offset, a near one only the offset. The size is worked out
// on each call because it can depend on the memory model.
int32_t PointerType::size() const { return isFar() ? 4 : 2; }

const Type* PointerType::farPointer() const {
  // Near is removed so that the new target does not carry both distances. The pointer's own
  // qualifiers are kept.
  uint16_t q = static_cast<uint16_t>((target_->qualifiers() & ~qual::Near) | qual::Far);
  return pointerTo(target_->withQualifiers(q), qualifiers_);
}

std::string PointerType::coreText() const {
  // With far data and no written distance, a pointer to char reads "char* far"; with a written
  // far, the target's text already gives "char far*".
  std::string text = target_->text() + "*";
  // With the default display a pointer that is far only by the memory model
  // still says so.
  if (options().pointerDistance == 0 && !(target_->qualifiers() & qual::Distance) && target_->liesFar()) text += " far";
  return text;
}

// --- ArrayType -------------------------------------------------------------------

const Type* ArrayType::withQualifiers(uint16_t q) const { return newArrayType(target_, count_, q); }

bool ArrayType::equals(const Type* other) const {
  if (other == this) return true;
  if (!other->isArray() || other->qualifiers() != qualifiers_ || other->flags() != flags_) return false;
  // An array without a size, or of size 0, equals only itself, even when the element types match.
  return count_ > 0 && other->elementCount() == count_ && target_->equals(other->target());
}

int32_t ArrayType::size() const {
  int32_t element = target_->size();
  if (count_ < 0 || element < 0) return -1;
  // The product is formed in 64 bits: 1,000,000,000 elements of 4 bytes would overflow 32 bits and
  // yield -1, the same answer as for an unknown size.
  int64_t total = static_cast<int64_t>(element) * count_;
  return total > INT32_MAX ? -1 : static_cast<int32_t>(total);
}

std::string ArrayType::coreText() const {
  std::string text = target_->text();
  if (count_ < 0) return text + "[]";
  return text + "[" + std::to_string(count_) + "]";
}

// --- StructType, EnumType -----------------------------------------------------------

const Type* StructType::withQualifiers(uint16_t q) const { return structType(tag_, q); }

bool StructType::equals(const Type* other) const {
  if (other == this) return true;
  if (!other->isStruct() || other->qualifiers() != qualifiers_ || other->flags() != flags_) return false;
  // The tag record is the identity of the type; two structures with the same name or the same
  // members but separate tags differ.
  return static_cast<const StructType*>(other)->tag_ == tag_;
}

int32_t StructType::size() const { return tag_->size; }

std::string StructType::coreText() const {
  std::string text = tag_->kind == 'U' ? "union " : "struct ";
  if (!isGeneratedName(tag_->name)) return text + tag_->name;
  // An untagged structure is shown by its member types, for example "struct {int;char;}", so that
  // its generated name stays out of messages.
  text += "{";
  for (const Member& m : tag_->members) text += m.type->text() + ";";
  return text + "}";
}

const Type* EnumType::withQualifiers(uint16_t q) const { return enumType(tag_, q); }

bool EnumType::equals(const Type* other) const {
  if (other == this) return true;
  if (!other->isEnum() || other->qualifiers() != qualifiers_ || other->flags() != flags_) return false;
  return static_cast<const EnumType*>(other)->tag_ == tag_;
}

std::string EnumType::coreText() const { return isGeneratedName(tag_->name) ? std::string() : tag_->name; }

// --- FunctionType -----------------------------------------------------------------

const Type* FunctionType::withQualifiers(uint16_t q) const {
  // Function types are not interned, so each call gives a new object. The constructor takes only
  // the return type and qualifiers; a field added to FunctionType must be copied here as well.
  FunctionType* copy = newFunctionType(returnType_, q);
  copy->parameters_ = parameters_;
  copy->prototype_ = prototype_;
  copy->varargs_ = varargs_;
  return copy;
}

std::string FunctionType::coreText() const {
  std::string text = returnType_->text() + "(";
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (i) text += ",";
    text += parameters_[i]->text();
  }
  if (varargs_) text += parameters_.empty() ? "..." : ",...";
  return text + ")";
}

// Looks only at direct members and does not enter anonymous ones; findMemberPath does. The result
// points into the member vector and becomes invalid when the structure is laid out again.
const Member* StructTag::findMember(const std::string& memberName) const {
  for (const Member& m : members)
    if (m.name == memberName) return &m;
  return nullptr;
}

// Searches depth first in declaration order and appends the index taken at each level. For "int a;
// struct { int b, c; };" the name c gives 1, 1. An index is removed again when its branch fails,
// so an unsuccessful search leaves the path as it was. The cast relies on an anonymous member
// being a structure or union.
bool StructTag::findMemberPath(const std::string& memberName, std::vector<size_t>& path) const {
  for (size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i];
    if (!m.anonymous) {
      if (m.name != memberName) continue;
      path.push_back(i);
      return true;
    }
    path.push_back(i);
    if (static_cast<const StructType*>(m.type)->tag()->findMemberPath(memberName, path)) return true;
    path.pop_back();
  }
  return false;
}

// Copies the member into `found` and makes its offset relative to this structure by adding the
// offsets along the path: an anonymous structure at 2 holding the member at 2 gives 4. When the
// name is missing, `found` is untouched.
bool StructTag::lookupMember(const std::string& memberName, Member& found) const {
  std::vector<size_t> path;
  if (!findMemberPath(memberName, path)) return false;
  const StructTag* tag = this;
  int32_t offset = 0;
  for (size_t i : path) {
    found = tag->members[i];
    offset += found.offset;
    if (found.anonymous) tag = static_cast<const StructType*>(found.type)->tag();
  }
  found.offset = offset;
  return true;
}

// --- Construction -------------------------------------------------------------------

const BasicType* basicType(uint32_t code, uint16_t qualifiers, uint8_t flags) {
  // Flags take bits 0 to 7, qualifiers bits 8 to 23 and the code the bits above, so different
  // combinations cannot share a key.
  uint64_t key = static_cast<uint64_t>(code) << 24 | static_cast<uint64_t>(qualifiers) << 8 | flags;
  auto& basics = table().basics;
  auto it = basics.find(key);
  if (it != basics.end()) return it->second;
  const BasicType* type = keep(std::make_unique<BasicType>(code, qualifiers, flags));
  basics.emplace(key, type);
  return type;
}

const PointerType* pointerTo(const Type* target, uint16_t qualifiers) {
  auto key = std::make_pair(target, qualifiers);
  auto& pointers = table().pointers;
  auto it = pointers.find(key);
  if (it != pointers.end()) return it->second;
  const PointerType* type = keep(std::make_unique<PointerType>(target, qualifiers));
  pointers.emplace(key, type);
  return type;
}

// Makes no checks, which lets withQualifiers copy an array without repeating the reports of
// arrayOf.
const ArrayType* newArrayType(const Type* element, int32_t count, uint16_t qualifiers) {
  return keep(std::make_unique<ArrayType>(element, count, qualifiers));
}

const ArrayType* arrayOf(const Type* element, int32_t count, uint16_t qualifiers) {
  // A bad element type is reported, but the array is still built so that the caller has a type to
  // go on with.
  if (element->size() < 0 && !element->isUndefined()) report(2550, 3101);
  else if (hasFlexibleMember(element)) report(3110, 3112);
  return newArrayType(element, count, qualifiers);
}

namespace {

// Structure, union and enumeration types are interned by tag and qualifiers.
template <typename T, typename Tag>
const T* internTagged(Tag* tag, uint16_t qualifiers) {
  // One map serves both tag kinds. Tags are never freed, so an address stands for one tag for good
  // and the cast back to T fits the type stored under it.
  auto key = std::make_pair(static_cast<const void*>(tag), qualifiers);
  auto& tagged = table().tagged;
  if (auto it = tagged.find(key); it != tagged.end()) return static_cast<const T*>(it->second);
  const T* type = keep(std::make_unique<T>(tag, qualifiers));
  tagged.emplace(key, type);
  return type;
}

}  // namespace

const StructType* structType(StructTag* tag, uint16_t qualifiers) { return internTagged<StructType>(tag, qualifiers); }

const EnumType* enumType(EnumTag* tag, uint16_t qualifiers) { return internTagged<EnumType>(tag, qualifiers); }

const InitListType* initListType() {
  if (!table().initList) table().initList = keep(std::make_unique<InitListType>());
  return table().initList;
}

// Returned modifiable so that parameters can be filled in afterwards; an interned type could not
// be changed like this without affecting its other users.
FunctionType* newFunctionType(const Type* returnType, uint16_t qualifiers) {
  return keep(std::make_unique<FunctionType>(returnType, qualifiers));
}

// Makes a new record even when the name is in use, which keeps equally named tags of different
// scopes apart. The kind 'U' means a union; any other value is treated as a structure.
StructTag* newStructTag(const std::string& name, char kind) {
  auto tag = std::make_unique<StructTag>();
  tag->name = name;
  tag->kind = kind;
  StructTag* raw = tag.get();
  table().structTags.push_back(std::move(tag));
  return raw;
}

EnumTag* newEnumTag(const std::string& name) {
  auto tag = std::make_unique<EnumTag>();
  tag->name = name;
  EnumTag* raw = tag.get();
  table().enumTags.push_back(std::move(tag));
  return raw;
}

namespace {

// The unqualified basic type of the code, looked up once (types live as long
// as the process).
template <uint32_t Code>
const Type* commonType() {
  static const Type* type = basicType(Code);
  return type;
}

}  // namespace

const Type* intType() { return commonType<basic::Int>(); }
const Type* unsignedType() { return commonType<basic::UInt>(); }
const Type* longType() { return commonType<basic::Long>(); }
const Type* unsignedLongType() { return commonType<basic::ULong>(); }
const Type* longLongType() { return commonType<basic::LongLong>(); }
const Type* unsignedLongLongType() { return commonType<basic::ULongLong>(); }
const Type* doubleType() { return commonType<basic::Double>(); }
const Type* voidType() { return commonType<basic::Void>(); }
const Type* undefinedType() { return commonType<basic::Undefined>(); }
// Looked up on each call rather than kept in a static, because the result depends on an option.
const Type* plainCharType() { return basicType(static_cast<uint32_t>(options().plainCharType)); }
// A _Bool object is an unsigned char of 1 byte marked with kBoolean. The promoted form below is a
// 2-byte int that keeps the mark, so it is still shown as "_Bool".
const Type* boolType(uint16_t qualifiers) { return basicType(basic::UChar, qualifiers, kBoolean); }
const Type* promotedBoolType(uint16_t qualifiers) { return basicType(basic::Int, qualifiers, kBoolean); }

// Array dimensions are stripped first, so an array of such structures counts too.
bool hasFlexibleMember(const Type* type) {
  while (type->isArray()) type = type->target();
  return type->isStruct() && static_cast<const StructType*>(type)->tag()->hasFlexibleMember;
}

const Type* integerConstantType(int64_t value) {
  // The tests below pick entries by index, so the order of this table must not change.
  static const Type* const kTypes[] = {
      basicType(basic::NullInt),   basicType(basic::SmallChar, 0, kShownAsInt), basicType(basic::UChar, 0, kShownAsInt),
      basicType(basic::SmallInt),  basicType(basic::UInt),  basicType(basic::SmallLong),
      basicType(basic::ULong),     basicType(basic::SChar, 0, kShownAsInt),    basicType(basic::Int),
      basicType(basic::Long),      basicType(basic::SmallLongLong),              basicType(basic::LongLong),
  };
  if (value == 0) return kTypes[0];
  // The upper limits 128, 32768 and 0x80000000 are one above the largest signed value of each
  // size: they are the magnitudes whose negation still fits. So 128 takes entry 1, 200 entry 2 and
  // 40000 entry 4.
  if (value >= 1 && value <= 128) return kTypes[1];
  if (value >= 129 && value <= 255) return kTypes[2];
  if (value >= 256 && value <= 32768) return kTypes[3];
  if (value >= 32769 && value <= 65535) return kTypes[4];
  if (value >= 65536 && value <= 0x80000000LL) return kTypes[5];
  if (value > 0x80000000LL && value <= 0xFFFFFFFFLL) return kTypes[6];
  if (value > 0xFFFFFFFFLL) return kTypes[10];
  // Only negative values get here, and the limits fall step by step, so a lower bound is enough:
  // -5 takes entry 7 and -129 entry 8.
  if (value >= -128) return kTypes[7];
  if (value >= -32768) return kTypes[8];
  if (value >= -0x80000000LL) return kTypes[9];
  return kTypes[11];
}

// Returns the type code for a set of specifier bits, or 0 for a combination that names no type.
// The order of the words plays no part: "unsigned long int" and "long unsigned int" both give
// 0x4A.
uint32_t specifierType(uint16_t bits) {
  // Specifier bits: signed 0x1, unsigned 0x2, void 0x4, int 0x8, char 0x10,
  // short 0x20, long 0x40, float 0x80, double 0x100; the second long of
  // long long 0x4000 (with 0x40).
  switch (bits) {
    case 0x10: return static_cast<uint32_t>(options().plainCharType);
    case 0x11: return basic::SChar;
    case 0x12: return basic::UChar;
    // Short has the size of int on this target and maps to the same code.
    case 0x1: case 0x8: case 0x9:
    case 0x20: case 0x28: case 0x21: case 0x29:
      return basic::Int;
    case 0x2: case 0xA: case 0x22: case 0x2A:
      return basic::UInt;
    case 0x40: case 0x48: case 0x41: case 0x49:
      return basic::Long;
    case 0x42: case 0x4A:
      return basic::ULong;
    case 0x4040: case 0x4048: case 0x4041: case 0x4049:
      return basic::LongLong;
    case 0x4042: case 0x404A:
      return basic::ULongLong;
    case 0x80: return basic::Float;
    // 0x140 is long double, which is treated as double.
    case 0x100: case 0x140: return basic::Double;
    case 0x4: return basic::Void;
    default: return 0;
  }
}

const Type* promote(const Type* type) {
  // The array becomes a pointer to its element. Distance bits are dropped because on a pointer
  // type they would tell where the pointer itself lies.
  if (type->isArray()) return pointerTo(type->target(), type->qualifiers() & ~qual::Distance);
  uint32_t code = type->basicCode();
  if (code == basic::Float) return basicType(basic::Double, type->qualifiers());
  // Unsigned char becomes signed int as well, since int holds all values from 0 to 255.
  if ((code & basic::IntegerMask) && type->size() < 2) return basicType(basic::Int, type->qualifiers());
  return type;
}

// Keeps the null codes distinct from ordinary ones, which matters for the rank: 0x10010 has rank
// 10, but its low half 0x10 has rank 50.
uint32_t fullCode(const Type* type) {
  if (type->isBasic()) return static_cast<const BasicType*>(type)->code();
  return type->basicCode();
}

int conversionRank(uint32_t code) {
  const BasicRow* row = findBasicRow(code);
  return row ? row->rank : 0;
}

void setShortTypeNames(bool on) { shortNames = on; }

// --- Structure layout -------------------------------------------------------------

namespace {

// An array without a size among the members (not a bit-field).
bool isFlexibleArray(const MemberDeclaration& d) {
  // The element needs a known, nonzero size; otherwise the member is handled as one of incomplete
  // type.
  return !d.hasWidth && d.type->isArray() && d.type->elementCount() < 0 && d.type->target()->size() > 0;
}

// A flexible array member must be the last member of a structure that has
// another named member; it is then recorded in the tag.
void checkFlexibleArray(StructTag* tag, const std::vector<MemberDeclaration>& declarations, size_t index) {
  const MemberDeclaration& d = declarations[index];
  bool otherMember = false;
  // Unnamed bit-fields do not count as another member; anonymous structures and unions do.
  for (size_t i = 0; i < index; ++i) otherMember = otherMember || !declarations[i].name.empty() || declarations[i].anonymous;
  if (index + 1 != declarations.size()) report(3090, 3109, d.name);
  else if (tag->kind == 'U' || !otherMember) report(3100, 3110, d.name);
  else tag->hasFlexibleMember = true;
}

// Reports 2300 for each name the new member brings (an anonymous member
// brings its members' names) that the structure has already.
void reportDuplicateNames(const StructTag* tag, const Member& m) {
  std::vector<size_t> path;
  if (!m.anonymous) {
    if (!m.name.empty() && tag->findMemberPath(m.name, path)) report(2300, 3106, m.name);
    return;
  }
  // Each inner name is checked against the outer structure, and the recursion covers anonymous
  // members at any depth.
  for (const Member& inner : static_cast<const StructType*>(m.type)->tag()->members) reportDuplicateNames(tag, inner);
}

}  // namespace

// Places the members in declaration order. `offset` is the next free byte; an open bit-field unit
// starts there, and its bytes are added only when the unit is closed. In a union the offset stays
// 0 and the largest member gives the size. With an alignment of 2, a char and an int get offsets 0
// and 2 and the size is 4.
void layoutStruct(StructTag* tag, const std::vector<MemberDeclaration>& declarations) {
  const bool isUnion = tag->kind == 'U';
  // At least 1, because the final rounding divides by it.
  const int32_t align = std::max(1, static_cast<int>(options().structAlign));
  // Summed in 64 bits so that large members do not overflow before the limit is checked at the
  // end.
  int64_t offset = 0;
  int32_t unitSize = 0;  // size of the open bit-field storage unit; 0 = none
  int32_t bitsUsed = 0;
  int64_t largest = 0;
  tag->members.clear();

  // Does nothing to the offset when no unit is open, so it can be called before any ordinary
  // member.
  auto closeUnit = [&] {
    if (unitSize > 0 && !isUnion) offset += unitSize;
    unitSize = 0;
    bitsUsed = 0;
  };
  tag->hasFlexibleMember = false;

  for (size_t i = 0; i < declarations.size(); ++i) {
    const MemberDeclaration& d = declarations[i];
    Member m;
    m.name = d.name;
    m.type = d.type;
    m.anonymous = d.anonymous;
    int32_t size = d.type->size();
    // The size that decides the member's alignment.
    int32_t alignSize = size;
    if (isFlexibleArray(d)) {
      reportLaterFeature(5390, 3108);
      checkFlexibleArray(tag, declarations, i);
      // The array adds no bytes, but its element size still aligns the offset where it begins.
      size = 0;
      alignSize = d.type->target()->size();
    } else if (size < 0) {
      if (!d.type->isUndefined()) report(2560, 3102);
      size = 0;
      alignSize = 0;
    } else if (d.type->isStruct() && hasFlexibleMember(d.type)) {
      // A union may hold such a structure (and then counts as one itself).
      if (isUnion) tag->hasFlexibleMember = true;
      else report(3110, 3111);
    }
    int64_t width = 0;
    if (d.hasWidth && d.widthValid && d.width == 0 && d.name.empty()) {
      closeUnit();  // an unnamed field of width 0 ends the storage unit
      // No member is recorded; the next bit-field opens a new unit.
      continue;
    }
    if (d.hasWidth) {
      // A rejected width is reported and `width` stays 0, so the member is then laid out as an
      // ordinary one of its type.
      if (!d.widthValid || d.width < 1) {
        report(2630, 3103);
      } else if (!d.type->isInteger() || size > 2) {
        report(3010, 3104, d.type->text());
      } else if (d.width > (d.type->isBool() ? 1 : 8 * size)) {
        report(3000, 3105);
      } else {
        width = d.width;
      }
    }

    if (width > 0) {
      // A bit-field joins the open unit when its own storage (its type's size
      // at the unit's offset) lies inside the unit and its bits still fit.
      bool fits = unitSize > 0 && size <= unitSize && bitsUsed + width <= 8 * size;
      // For int fields of 5, 9 and 4 bits the first two share a unit at bits 0 and 5; the third
      // would need 18 bits and opens a new unit 2 bytes further on. A 2-bit char field joins an
      // int unit with 5 bits used, but not one with 7, as it must end within its own 8 bits.
      if (!fits) {
        closeUnit();
        int32_t a = std::min(size, align);
        if (a > 1) offset = (offset + a - 1) / a * a;
        unitSize = size;
      }
      m.offset = static_cast<int32_t>(offset);
      m.bitPosition = static_cast<uint8_t>(isUnion ? 0 : bitsUsed);
      m.bitWidth = static_cast<uint8_t>(width);
      // A field is signed only when signed was written; a plain int field is unsigned.
      m.signedField = d.explicitlySigned && d.type->isSignedInteger();
      // In a union the unit is dropped at once, so each field starts at bit 0 of offset 0.
      if (!isUnion) bitsUsed += static_cast<int32_t>(width);
      else unitSize = 0;
    } else {
      // The bytes of an open unit must be counted before this member is aligned and placed.
      closeUnit();
      // Alignment follows the member's size, capped by the option. For a nested structure that is
      // its whole size, not that of its widest member.
      int32_t a = std::min(alignSize, align);
      if (a > 1 && !isUnion) offset = (offset + a - 1) / a * a;
      m.offset = isUnion ? 0 : static_cast<int32_t>(offset);
      if (!isUnion) offset += size;
    }
    largest = std::max<int64_t>(largest, size);

    // This must come before the member is appended, or it would be found as its own duplicate.
    reportDuplicateNames(tag, m);
    tag->members.push_back(std::move(m));
  }
  // Without this a structure ending in bit-fields would lose the bytes of its last unit.
  closeUnit();

  // A structure is rounded up to the alignment option whatever it holds: a lone char takes 2 bytes
  // when the option is 2. A union is not rounded, so one holding only a 3-byte array has size 3.
  int64_t total = isUnion ? largest : (offset + align - 1) / align * align;
  if (total > 0xFFFF) {
    report(2870, 3107, static_cast<long long>(1), static_cast<long long>(total));
    // After the report the size is capped at the largest 16-bit value and the layout still
    // completes.
    total = 0xFFFF;
  }
  tag->size = static_cast<int32_t>(total);
}

}  // namespace kcc
