#pragma once
// Types of the C dialect for the 16-bit target: basic types with their codes,
// sizes and ranks, pointers, arrays, structures and unions, enumerations,
// brace-initializer lists and functions.
//
// Basic and pointer types are interned: equal ones are one object, so they can
// be compared by address as well as with equals(). Every type object lives in
// the process-wide type table until the process ends; types are never freed,
// and structure and enumeration tag records live as long as the types.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kcc {

// Basic type codes: one bit each, plus the null flag.
namespace basic {
constexpr uint32_t SmallChar = 0x1;    // "L1": a constant that fits signed and unsigned char
constexpr uint32_t SChar = 0x2;
constexpr uint32_t UChar = 0x4;
constexpr uint32_t SmallInt = 0x8;     // "L2": a constant that fits int and unsigned int
constexpr uint32_t Int = 0x10;         // also short and enumerations
constexpr uint32_t UInt = 0x20;
constexpr uint32_t SmallLong = 0x40;   // "L4": a constant that fits long and unsigned long
constexpr uint32_t Long = 0x80;
constexpr uint32_t ULong = 0x100;
constexpr uint32_t Float = 0x200;
constexpr uint32_t Double = 0x400;     // also long double
constexpr uint32_t LongLong = 0x800;
constexpr uint32_t ULongLong = 0x1000;
constexpr uint32_t SmallLongLong = 0x8000;  // "L8": a constant that fits long long and unsigned long long
constexpr uint32_t Void = 0x2000;
constexpr uint32_t Undefined = 0x4000; // an identifier that was never declared
constexpr uint32_t Null = 0x10000;     // the plain null type
constexpr uint32_t NullInt = 0x10010;  // the constant 0: a null pointer constant that is an int

constexpr uint32_t IntegerMask = 0x99FF;
constexpr uint32_t ArithmeticMask = 0x9FFF;
constexpr uint32_t FloatingMask = 0x600;
constexpr uint32_t SignedMask = 0x88DB;
}  // namespace basic

// Qualifier bits carried by every type.
namespace qual {
constexpr uint16_t Const = 0x1;
constexpr uint16_t Volatile = 0x2;
constexpr uint16_t Far = 0x4;
constexpr uint16_t Near = 0x8;
constexpr uint16_t Syscall = 0x10;
constexpr uint16_t Stdcall = 0x20;
constexpr uint16_t Pascal = 0x30;
constexpr uint16_t Convention = 0x30;
// Arguments in registers (_fastcall), or explicitly on the stack (_cdecl).
constexpr uint16_t Fastcall = 0x80;
constexpr uint16_t Cdecl = 0x100;
constexpr uint16_t Explicit = Fastcall | Cdecl;
constexpr uint16_t Distance = Far | Near;
constexpr uint16_t Placement = Distance | Convention | Explicit;  // moved from a return type to its function
}  // namespace qual

// Type flag bits: a character-sized constant type that is shown as int; the
// type _Bool, an unsigned char whose values are only 0 and 1 (and, on int,
// the type a _Bool parameter is passed as: an int that is 0 or 1).
constexpr uint8_t kShownAsInt = 0x1;
constexpr uint8_t kBoolean = 0x2;

struct StructTag;
struct EnumTag;

class Type {
 public:
  Type(uint16_t qualifiers, uint8_t flags) : qualifiers_(qualifiers), flags_(flags) {}
  virtual ~Type() = default;
  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;

  // The same type with other qualifiers (interned where the class is).
  virtual const Type* withQualifiers(uint16_t q) const = 0;

  // What the type is (plain tests of bits the constructors set: they are
  // asked of types all the time).
  bool isBasic() const { return is(BasicKind); }
  bool isPointer() const { return is(PointerKind); }  // pointers and arrays
  bool isPointerNotArray() const { return isPointer() && !isArray(); }
  bool isArray() const { return is(ArrayKind); }
  bool isStruct() const { return is(StructKind); }  // structures and unions
  bool isEnum() const { return is(EnumKind); }
  bool isInitList() const { return is(InitListKind); }
  bool isFunction() const { return is(FunctionKind); }

  virtual bool equals(const Type* other) const = 0;
  // The text form used in messages and in the intermediate-code dump.
  std::string text() const;
  virtual bool isNullConstant() const { return false; }
  bool isPointerLike() const { return isPointer(); }
  virtual bool isSignedInteger() const { return false; }
  virtual int32_t size() const = 0;
  virtual const Type* target() const { return nullptr; }
  virtual int32_t elementCount() const { return -1; }
  // The basic code masked with 0xFFFF; enumerations answer int; others 0.
  uint32_t basicCode() const { return basicCode_; }
  // Pointers: a pointer whose target is the same type made explicitly far.
  virtual const Type* farPointer() const { return this; }
  // Pointers: whether the pointed-to object lies far.
  virtual bool isFar() const { return false; }
  // Bit 0x20 of the calling convention (_stdcall, _pascal): arguments are
  // pushed first to last and the callee removes them.
  bool calleeCleanup() const { return (qualifiers_ & 0x20) != 0; }

  uint16_t qualifiers() const { return qualifiers_; }
  uint8_t flags() const { return flags_; }
  bool isConst() const { return (qualifiers_ & qual::Const) != 0; }
  bool isVolatile() const { return (qualifiers_ & qual::Volatile) != 0; }

  // Convenience tests on the basic code.
  bool isInteger() const { return (basicCode() & basic::IntegerMask) != 0; }
  bool isArithmetic() const { return (basicCode() & basic::ArithmeticMask) != 0; }
  bool isFloating() const { return (basicCode() & basic::FloatingMask) != 0; }
  bool isVoid() const { return basicCode() == basic::Void; }
  bool isUndefined() const { return basicCode() == basic::Undefined; }
  bool isScalar() const { return isArithmetic() || isPointerNotArray(); }
  // _Bool (a conversion to it gives 0 or 1).
  bool isBool() const { return (flags_ & kBoolean) != 0; }

  // Whether an object of this type lies far: by its own far or near bit,
  // else by the memory model (far code for functions, far data otherwise).
  bool liesFar() const;

 protected:
  friend std::string typeTextOf(const Type*);
  virtual std::string coreText() const = 0;
  // The kind bits of the type's classes.
  enum : uint8_t {
    BasicKind = 0x1,
    PointerKind = 0x2,
    ArrayKind = 0x4,
    StructKind = 0x8,
    EnumKind = 0x10,
    InitListKind = 0x20,
    FunctionKind = 0x40,
  };
  bool is(uint8_t k) const { return (kinds_ & k) != 0; }
  uint16_t qualifiers_;
  uint8_t flags_;
  uint8_t kinds_ = 0;
  uint32_t basicCode_ = 0;
};

class BasicType final : public Type {
 public:
  BasicType(uint32_t code, uint16_t q, uint8_t f);
  const Type* withQualifiers(uint16_t q) const override;
  bool equals(const Type* other) const override;
  bool isNullConstant() const override { return (code_ & basic::Null) != 0; }
  bool isSignedInteger() const override { return (code_ & basic::SignedMask) != 0; }
  int32_t size() const override { return size_; }
  uint32_t code() const { return code_; }

 protected:
  std::string coreText() const override;

 private:
  uint32_t code_;
  int32_t size_;  // from the table of basic types (-1: a code without a row)
};

class PointerType : public Type {
 public:
  PointerType(const Type* target, uint16_t q) : Type(q, 0), target_(target) { kinds_ |= PointerKind; }
  const Type* withQualifiers(uint16_t q) const override;
  bool equals(const Type* other) const override;
  int32_t size() const override;
  const Type* target() const override { return target_; }
  const Type* farPointer() const override;
  bool isFar() const override;

 protected:
  std::string coreText() const override;
  const Type* target_;
};

class ArrayType final : public PointerType {
 public:
  ArrayType(const Type* element, int32_t count, uint16_t q) : PointerType(element, q), count_(count) {
    kinds_ |= ArrayKind;
  }
  const Type* withQualifiers(uint16_t q) const override;
  bool equals(const Type* other) const override;
  int32_t size() const override;
  int32_t elementCount() const override { return count_; }
  // Completes an array of unknown count from its initial data.
  void setElementCount(int32_t count) const { count_ = count; }

 protected:
  std::string coreText() const override;

 private:
  mutable int32_t count_;
};

class StructType final : public Type {
 public:
  StructType(StructTag* tag, uint16_t q) : Type(q, 0), tag_(tag) { kinds_ |= StructKind; }
  const Type* withQualifiers(uint16_t q) const override;
  bool equals(const Type* other) const override;
  int32_t size() const override;
  StructTag* tag() const { return tag_; }

 protected:
  std::string coreText() const override;

 private:
  StructTag* tag_;
};

class EnumType final : public Type {
 public:
  EnumType(EnumTag* tag, uint16_t q) : Type(q, 0), tag_(tag) {
    kinds_ |= EnumKind;
    basicCode_ = basic::Int;
  }
  const Type* withQualifiers(uint16_t q) const override;
  bool equals(const Type* other) const override;
  bool isSignedInteger() const override { return true; }
  int32_t size() const override { return 2; }
  EnumTag* tag() const { return tag_; }

 protected:
  std::string coreText() const override;

 private:
  EnumTag* tag_;
};

class InitListType final : public Type {
 public:
  InitListType() : Type(qual::Const, 0) { kinds_ |= InitListKind; }
  const Type* withQualifiers(uint16_t) const override { return this; }
  bool equals(const Type*) const override { return false; }
  int32_t size() const override { return -1; }

 protected:
  std::string coreText() const override { return "{...}"; }
};

class FunctionType final : public Type {
 public:
  FunctionType(const Type* returnType, uint16_t q) : Type(q, 0), returnType_(returnType) { kinds_ |= FunctionKind; }
  const Type* withQualifiers(uint16_t q) const override;
  bool equals(const Type*) const override { return false; }
  // -1 without a parameter list; 0 with one (a prototype).
  int32_t size() const override { return prototype_ ? 0 : -1; }

  const Type* returnType() const { return returnType_; }
  const std::vector<const Type*>& parameters() const { return parameters_; }
  bool hasPrototype() const { return prototype_; }
  bool isVarargs() const { return varargs_; }

  void addParameter(const Type* t) { parameters_.push_back(t); }
  void setPrototype(bool on) { prototype_ = on; }
  void setVarargs(bool on) { varargs_ = on; }

 protected:
  std::string coreText() const override;

 private:
  const Type* returnType_;
  std::vector<const Type*> parameters_;
  bool prototype_ = false;
  bool varargs_ = false;
};

// One member of a structure or union.
struct Member {
  std::string name;
  const Type* type = nullptr;
  int32_t offset = 0;
  uint8_t bitPosition = 0;
  uint8_t bitWidth = 0;  // 0: an ordinary member
  // A bit-field declared with the keyword signed: its value is sign-extended
  // when read (other bit-fields read as unsigned).
  bool signedField = false;
  // An unnamed structure or union member: its own members are found as
  // members of the enclosing one.
  bool anonymous = false;
  // Takes part in initialization (unnamed bit-fields do not).
  bool initialized() const { return !name.empty() || anonymous; }
};

struct StructTag {
  std::string name;  // generated ("s%d?") for an untagged structure or union
  std::vector<Member> members;
  int32_t size = -1;  // -1 until the body has been laid out
  char kind = 'S';    // 'S' structure, 'U' union
  // The last member is an array without a size (for a union: a member is
  // such a structure).
  bool hasFlexibleMember = false;
  // The member of that name declared in this structure itself, or none.
  const Member* findMember(const std::string& memberName) const;
  // The member of that name among the members and, through anonymous
  // members, their members: the indexes that lead to it, outermost first.
  bool findMemberPath(const std::string& memberName, std::vector<size_t>& path) const;
  // The same member with its offset from the start of this structure.
  bool lookupMember(const std::string& memberName, Member& found) const;
};

struct EnumTag {
  std::string name;  // generated ("e%d?") for an untagged enumeration
  int32_t nextValue = 0;
  bool hasBody = false;  // a body was declared (detects redefinitions)
};

// Generated names end in '?', which no identifier can contain.
inline bool isGeneratedName(const std::string& name) { return !name.empty() && name.back() == '?'; }

// --- Construction -----------------------------------------------------------

const BasicType* basicType(uint32_t code, uint16_t qualifiers = 0, uint8_t flags = 0);
const PointerType* pointerTo(const Type* target, uint16_t qualifiers = 0);
// A new array type; reports 2550 when the element's size is unknown.
const ArrayType* arrayOf(const Type* element, int32_t count, uint16_t qualifiers = 0);
// A new array type without the report (copies of existing array types).
const ArrayType* newArrayType(const Type* element, int32_t count, uint16_t qualifiers = 0);
const StructType* structType(StructTag* tag, uint16_t qualifiers = 0);
const EnumType* enumType(EnumTag* tag, uint16_t qualifiers = 0);
const InitListType* initListType();
FunctionType* newFunctionType(const Type* returnType, uint16_t qualifiers = 0);

StructTag* newStructTag(const std::string& name, char kind);
EnumTag* newEnumTag(const std::string& name);

// Frequently used types.
const Type* intType();
const Type* unsignedType();
const Type* longType();
const Type* unsignedLongType();
const Type* longLongType();
const Type* unsignedLongLongType();
const Type* doubleType();
const Type* voidType();
const Type* undefinedType();
const Type* plainCharType();
const Type* boolType(uint16_t qualifiers = 0);
// The type a _Bool parameter has in a function type: passed as an int.
const Type* promotedBoolType(uint16_t qualifiers = 0);

// The type of an integer constant from its value (the small "L" types for
// values that fit both signednesses), as used to judge conversions.
const Type* integerConstantType(int64_t value);
// Whether the type is one of the 8-byte integer types.
inline bool isLongLong(const Type* type) { return type->isInteger() && type->size() == 8; }
// Specifier bits as written (see syntax.h) to a basic code; 0 when invalid.
uint32_t specifierType(uint16_t specifierBits);
// Char and short-sized arithmetic to int, float to double, array to pointer.
const Type* promote(const Type* type);
// The conversion rank of a basic code (table value; 0 for non-basic codes).
int conversionRank(uint32_t basicCode);
// The basic code of the type for the text and rank tables (0 if not basic).
uint32_t fullCode(const Type* type);

// --- Structure layout -------------------------------------------------------

struct MemberDeclaration {
  std::string name;
  const Type* type = nullptr;
  bool hasWidth = false;     // written with ": width"
  bool widthValid = false;   // the width evaluated to an integer constant
  int64_t width = 0;
  bool explicitlySigned = false;  // the specifiers hold the keyword signed
  bool anonymous = false;    // an unnamed structure or union member
};

// Whether objects of the type are a structure with a flexible array member,
// or an array of them (they cannot be members or elements).
bool hasFlexibleMember(const Type* type);

// Lays the members out into the tag record (offsets, bit positions, size).
void layoutStruct(StructTag* tag, const std::vector<MemberDeclaration>& members);

// --- Text ---------------------------------------------------------------------

inline std::string typeText(const Type* type) { return type ? type->text() : std::string("NULL"); }
// Switches type texts to the short basic names ("I2", "U1", ...).
void setShortTypeNames(bool on);

}  // namespace kcc
