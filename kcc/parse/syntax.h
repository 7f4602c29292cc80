#pragma once
// The syntax tree of one translation unit, built by the parser without types
// or symbols and walked once by intermediate-code generation. Declarators,
// casts, parameter lists and initializers are expressions of the one
// expression grammar. Nodes own their children.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kcc/framework/object_pool.h"

namespace kcc {

// Node kinds, as asked through SyntaxNode::is(). A class answers yes to its
// own kind and to its bases' kinds.
enum class NodeKind {
  FunctionDefinition = 1,
  Declaration = 2,
  Expression = 3,
  Cast = 4,
  Operator = 5,
  Unary = 6,
  Subscript = 7,
  Call = 8,
  Deriving = 9,      // subscripts, calls and unary '*': they derive declarator types
  Infix = 10,
  Assignment = 11,   // infix '='
  Condition = 12,    // infix operator ids 49 to 57: comparisons, &&, ||
  LogicalAnd = 13,
  LogicalOr = 14,
  LogicalNot = 15,   // unary '!'
  Conditional = 16,
  InitializerList = 17,
  Leaf = 18,
  Identifier = 19,
  Constant = 20,
  String = 21,
  Ellipsis = 22,
  SegmentPragma = 24,
  InlineAsm = 25,
  Text = 26,
  Block = 27,
  Statement = 28,
  Loop = 29,
  Switch = 30,
  If = 31,
  Jump = 32,
  Label = 33,
  Empty = 34,
  Designation = 35,       // an initializer item with designators
  CompoundLiteral = 36,
  StaticAssertion = 37,
};

// C punctuator and keyword ids used in the tree (shared with the tokenizer).
namespace punct {
constexpr int Semicolon = 4, LeftBrace = 5, RightBrace = 6;
constexpr int LeftParen = 31, LeftBracket = 32, Arrow = 33, Dot = 34, Tilde = 35, PlusPlus = 36, MinusMinus = 37;
constexpr int Plus = 38, Minus = 39, Star = 40, Ampersand = 41, Sizeof = 42, Slash = 43, Percent = 44;
constexpr int ShiftLeft = 45, ShiftRight = 46, Caret = 47, Bar = 48, Bang = 49, Less = 50, LessEqual = 51;
constexpr int Greater = 52, GreaterEqual = 53, EqualEqual = 54, NotEqual = 55, AndAnd = 56, OrOr = 57;
constexpr int Question = 58, Assign = 59, PlusAssign = 60, MinusAssign = 61, StarAssign = 62, SlashAssign = 63;
constexpr int PercentAssign = 64, AndAssign = 65, XorAssign = 66, OrAssign = 67, ShiftLeftAssign = 68;
constexpr int ShiftRightAssign = 69, Comma = 70, Colon = 71, Ellipsis = 72, RightParen = 73, RightBracket = 74;
}  // namespace punct

// The display text of a punctuator or keyword id ("?" when unknown).
const char* punctuatorText(int id);

class SyntaxNode;
class ExpressionNode;
class Declaration;
class BlockNode;
using NodePtr = std::unique_ptr<SyntaxNode>;
using ExprPtr = std::unique_ptr<ExpressionNode>;

class SyntaxNode : public PooledObject {
 public:
  SyntaxNode();
  virtual ~SyntaxNode() = default;
  SyntaxNode(const SyntaxNode&) = delete;
  SyntaxNode& operator=(const SyntaxNode&) = delete;

  virtual bool is(NodeKind kind) const = 0;
  // The first, second and third operands of expression nodes (see each class).
  virtual ExpressionNode* first() const { return nullptr; }
  virtual ExpressionNode* second() const { return nullptr; }
  virtual ExpressionNode* third() const { return nullptr; }
  // The identifier a declarator declares, or none.
  virtual const std::string* declaredName() const { return nullptr; }
  // The text used in messages.
  virtual std::string displayName() const = 0;

  // Where the node began: one shared copy of each file name (never freed).
  const std::string* file;
  int32_t line;
};

class FunctionDefinition final : public SyntaxNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::FunctionDefinition; }
  std::string displayName() const override;
  std::unique_ptr<Declaration> declaration;
  // Declarations between ')' and '{' of an old-style parameter list.
  std::vector<std::unique_ptr<Declaration>> parameterDeclarations;
  std::unique_ptr<BlockNode> body;
};

class ExpressionNode : public SyntaxNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Expression; }
  std::string displayName() const override { return "unknown"; }
  // The operator id of a unary or infix expression (C punctuator id), else 0.
  virtual int operatorId() const { return 0; }
  // Qualifier bits after a '*', or held by a subscript or call node.
  virtual uint16_t qualifierBits() const { return 0; }
};

// Bits recorded by declarations.
namespace specifier {
// Storage classes.
constexpr uint16_t Auto = 0x1, Register = 0x2, Static = 0x4, Extern = 0x8, Typedef = 0x10;
// Qualifiers. Restrict is only checked and then dropped: no type carries it.
constexpr uint16_t Const = 0x1, Volatile = 0x2, Far = 0x4, Near = 0x8, Syscall = 0x10, Stdcall = 0x20, Pascal = 0x30;
constexpr uint16_t Restrict = 0x40;
constexpr uint16_t Fastcall = 0x80, Cdecl = 0x100;
// Type specifiers.
constexpr uint16_t Signed = 0x1, Unsigned = 0x2, Void = 0x4, Int = 0x8, Char = 0x10, Short = 0x20, Long = 0x40;
constexpr uint16_t Float = 0x80, Double = 0x100, Struct = 0x200, Union = 0x400, Enum = 0x800, TypedefName = 0x1000;
constexpr uint16_t Bool = 0x2000;
// The second long of "long long" (the first is Long).
constexpr uint16_t LongLong = 0x4000;
constexpr uint16_t TagMask = Struct | Union | Enum;
}  // namespace specifier

class Declaration final : public ExpressionNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Declaration || k == NodeKind::Expression; }
  std::string displayName() const override;
  const std::string* declaredName() const override;
  uint16_t qualifierBits() const override { return qualifiers; }

  uint16_t storage = 0;
  uint16_t qualifiers = 0;
  uint16_t specifiers = 0;
  bool isInline = false;  // the function specifier inline
  // Tag information of struct, union and enum specifiers.
  std::string tagName;  // empty when none was written
  NodePtr tagBody;      // BlockNode of members, InitializerList of enumerators, or none
  std::string typedefName;
  // Several declarators form a comma expression; an initialized one is an
  // assignment ('='), and a bit-field member is an infix ':' of the
  // declarator (an empty TextNode for an unnamed field) and its width.
  ExprPtr declarator;
};

// An unparsed token's display text, or empty for a missing part.
class TextNode final : public ExpressionNode {
 public:
  explicit TextNode(std::string t = {}) : text(std::move(t)) {}
  bool is(NodeKind k) const override { return k == NodeKind::Text || k == NodeKind::Expression; }
  std::string displayName() const override { return text; }
  std::string text;
};

class LeafExpression : public ExpressionNode {
 public:
  explicit LeafExpression(std::string t) : text(std::move(t)) {}
  bool is(NodeKind k) const override { return k == NodeKind::Leaf || k == NodeKind::Expression; }
  std::string displayName() const override { return text; }
  std::string text;
};

// Token kinds of constants.
enum class ConstantKind { Number, Character, WideCharacter };

class ConstantExpression final : public LeafExpression {
 public:
  ConstantExpression(std::string t, ConstantKind k) : LeafExpression(std::move(t)), kind(k) {}
  bool is(NodeKind k) const override { return k == NodeKind::Constant || LeafExpression::is(k); }
  ConstantKind kind;
};

class IdentifierExpression final : public LeafExpression {
 public:
  explicit IdentifierExpression(std::string t) : LeafExpression(std::move(t)) {}
  bool is(NodeKind k) const override { return k == NodeKind::Identifier || LeafExpression::is(k); }
  const std::string* declaredName() const override { return &text; }
};

class StringExpression final : public LeafExpression {
 public:
  StringExpression(std::string display, std::string decoded, bool isWide)
      : LeafExpression(std::move(display)), bytes(std::move(decoded)), wide(isWide) {}
  bool is(NodeKind k) const override { return k == NodeKind::String || LeafExpression::is(k); }
  std::string bytes;  // the decoded bytes with their terminating zero
  bool wide;
};

class EllipsisExpression final : public ExpressionNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Ellipsis || k == NodeKind::Expression; }
  std::string displayName() const override { return ""; }
};

class CastExpression final : public ExpressionNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Cast || k == NodeKind::Expression; }
  std::string displayName() const override;
  ExpressionNode* first() const override { return operand.get(); }
  std::unique_ptr<Declaration> type;
  ExprPtr operand;
};

class OperatorExpression : public ExpressionNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Operator || k == NodeKind::Expression; }
  ExpressionNode* first() const override { return operand.get(); }
  const std::string* declaredName() const override { return operand ? operand->declaredName() : nullptr; }
  uint16_t qualifierBits() const override { return qualifiers; }
  ExprPtr operand;
  uint16_t qualifiers = 0;
};

class UnaryExpression final : public OperatorExpression {
 public:
  UnaryExpression(int opId, bool isPostfix) : op(opId), postfix(isPostfix) {}
  bool is(NodeKind k) const override {
    return k == NodeKind::Unary || (k == NodeKind::Deriving && op == punct::Star) ||
           (k == NodeKind::LogicalNot && op == punct::Bang) || OperatorExpression::is(k);
  }
  std::string displayName() const override { return punctuatorText(op); }
  int operatorId() const override { return op; }
  int op;
  bool postfix;
  // For a '*' of a declarator: qualifiers written before it inside
  // parentheses, as in "int (far *fp)(void)"; they qualify the pointed-to type.
  uint16_t targetQualifiers = 0;
};

class SubscriptExpression final : public OperatorExpression {
 public:
  bool is(NodeKind k) const override {
    return k == NodeKind::Subscript || k == NodeKind::Deriving || OperatorExpression::is(k);
  }
  std::string displayName() const override { return "[ ]"; }
  ExpressionNode* second() const override { return index.get(); }
  ExprPtr index;  // a TextNode when empty
};

class CallExpression final : public OperatorExpression {
 public:
  bool is(NodeKind k) const override {
    return k == NodeKind::Call || k == NodeKind::Deriving || OperatorExpression::is(k);
  }
  std::string displayName() const override { return "()"; }
  std::vector<ExprPtr> arguments;
};

class InfixExpression final : public ExpressionNode {
 public:
  InfixExpression(int opId, ExprPtr l, ExprPtr r) : op(opId), left(std::move(l)), right(std::move(r)) {}
  bool is(NodeKind k) const override {
    return k == NodeKind::Infix || k == NodeKind::Expression || (k == NodeKind::Assignment && op == punct::Assign) ||
           (k == NodeKind::Condition && op >= 49 && op <= 57) || (k == NodeKind::LogicalAnd && op == punct::AndAnd) ||
           (k == NodeKind::LogicalOr && op == punct::OrOr);
  }
  std::string displayName() const override { return punctuatorText(op); }
  int operatorId() const override { return op; }
  ExpressionNode* first() const override { return left.get(); }
  ExpressionNode* second() const override { return right.get(); }
  const std::string* declaredName() const override;
  int op;
  ExprPtr left;
  ExprPtr right;
};

class ConditionalExpression final : public ExpressionNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Conditional || k == NodeKind::Expression; }
  std::string displayName() const override { return "?:"; }
  ExpressionNode* first() const override { return condition.get(); }
  ExpressionNode* second() const override { return thenPart.get(); }
  ExpressionNode* third() const override { return elsePart.get(); }
  ExprPtr condition, thenPart, elsePart;
};

class InitializerList final : public ExpressionNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::InitializerList || k == NodeKind::Expression; }
  std::string displayName() const override;
  std::vector<ExprPtr> items;
};

// One designator of an initializer item: "[index]" or ".member".
struct Designator {
  ExprPtr index;       // "[index]"; none for ".member"
  std::string member;  // ".member"
};

// An initializer item "designators = value" of an initializer list.
class DesignatedInitializer final : public ExpressionNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Designation || k == NodeKind::Expression; }
  std::string displayName() const override;
  std::vector<Designator> designators;
  ExprPtr value;  // an expression or an InitializerList
};

// "(type){ ... }": an unnamed object initialized by the list.
class CompoundLiteral final : public ExpressionNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::CompoundLiteral || k == NodeKind::Expression; }
  std::string displayName() const override;
  std::unique_ptr<Declaration> type;
  ExprPtr list;  // an InitializerList
};

// "_Static_assert(condition, message);" at file level, in a block or among
// the members of a structure.
class StaticAssertion final : public SyntaxNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::StaticAssertion; }
  std::string displayName() const override;
  ExprPtr condition;
  std::string message;  // the decoded literal without its terminating zero
};

class SegmentPragmaNode final : public SyntaxNode {
 public:
  explicit SegmentPragmaNode(std::string t) : text(std::move(t)) {}
  bool is(NodeKind k) const override { return k == NodeKind::SegmentPragma; }
  std::string displayName() const override { return "unknown"; }
  std::string text;
};

class InlineAsmNode final : public SyntaxNode {
 public:
  explicit InlineAsmNode(std::string t) : text(std::move(t)) {}
  bool is(NodeKind k) const override { return k == NodeKind::InlineAsm; }
  std::string displayName() const override { return "unknown"; }
  std::string text;
};

class BlockNode final : public SyntaxNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Block; }
  std::string displayName() const override;
  std::vector<NodePtr> items;
};

class StatementNode : public SyntaxNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Statement; }
};

class LabelStatement final : public StatementNode {
 public:
  LabelStatement(char c, ExprPtr e) : code(c), expression(std::move(e)) {}
  bool is(NodeKind k) const override { return k == NodeKind::Label || StatementNode::is(k); }
  std::string displayName() const override;
  char code;  // ':' named label, 'C' case, 'D' default
  ExprPtr expression;
};

class JumpStatement final : public StatementNode {
 public:
  JumpStatement(char c, ExprPtr e) : code(c), expression(std::move(e)) {}
  bool is(NodeKind k) const override { return k == NodeKind::Jump || StatementNode::is(k); }
  std::string displayName() const override { return "break/continue/return/goto"; }
  char code;  // 'B' break, 'C' continue, 'R' return, 'G' goto
  ExprPtr expression;  // a TextNode when absent
};

class LoopStatement final : public StatementNode {
 public:
  explicit LoopStatement(char c) : code(c) {}
  bool is(NodeKind k) const override { return k == NodeKind::Loop || StatementNode::is(k); }
  std::string displayName() const override { return "while/do/for"; }
  char code;  // 'W' while, 'D' do, 'F' for
  ExprPtr init, condition, step;  // TextNodes when absent
  NodePtr body;
};

class SwitchStatement final : public StatementNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Switch || StatementNode::is(k); }
  std::string displayName() const override { return "switch"; }
  ExprPtr selector;
  std::unique_ptr<BlockNode> body;
};

class IfStatement final : public StatementNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::If || StatementNode::is(k); }
  std::string displayName() const override { return "if"; }
  ExprPtr condition;
  NodePtr thenPart;
  NodePtr elsePart;  // none without else
};

class EmptyStatement final : public SyntaxNode {
 public:
  bool is(NodeKind k) const override { return k == NodeKind::Empty; }
  std::string displayName() const override;
};

// Down-casts after an is() test.
template <typename T>
T* as(SyntaxNode* node) {
  return static_cast<T*>(node);
}
template <typename T>
const T* as(const SyntaxNode* node) {
  return static_cast<const T*>(node);
}

// Whether the node stands for an absent optional part.
inline bool isAbsent(const SyntaxNode* node) { return !node || node->is(NodeKind::Text); }

}  // namespace kcc
