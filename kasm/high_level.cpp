// The high-level control directives. Each directive writes its compares,
// jumps and label definitions as assembly text and assembles it through the
// generated-text mechanism; the jumps there are always size-optimised.
#include "kasm/high_level.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kasm/assembler.h"
#include "kasm/diagnostics.h"
#include "kasm/listing.h"
#include "kasm/statement.h"
#include "rtl/names.h"

namespace kasm {

namespace {

// Turns one control directive at a time into assembler source. doHighLevel collects lines in a
// Code object, updates the stack of open blocks, and hands the finished text over as a new input
// at the end. The block stack lives across calls: an opening directive pushes a Block holding its
// label numbers and any text needed later, and the closing directive defines the remaining labels
// and pops it. Conditions go through ConditionParser into a tree of Nodes, which jumpIf walks to
// emit compares and jumps. Operands stay as text throughout, and are evaluated here just to find
// constants and signedness.
constexpr int kUnallocated = -1;
constexpr size_t kBlockLimit = 20;
// Counts nested calls of primary(), so both "(" and "!" use up a level. An operand inside 30 pairs
// of parentheses is at depth 31 and passes; one more pair reports 1023.
constexpr int kConditionDepth = 31;
// A chain of "&&" and "||" makes a tree as deep as it is long, which the
// code generation walks recursively: a longer chain is "too complex".
constexpr int kConditionTerms = 1024;

enum class BlockKind { If, Else, While, Repeat, Switch };

// A block and its generated labels: .IF next (F) and end (E); .WHILE top
// (T), test (C) and exit (X); .REPEAT top, continue and exit; .SWITCH
// dispatch (D) and exit.
struct Block {
  explicit Block(BlockKind k) : kind(k) {}
  BlockKind kind;
  // The three label numbers change meaning with the block kind. kUnallocated marks a label that
  // nothing has needed so far; Code::define() ignores it, so closing directives can define
  // optional labels without testing them.
  int first = kUnallocated;
  int second = kUnallocated;
  int exit = kUnallocated;
  std::string text;  // .WHILE condition, .SWITCH operand
  std::vector<std::pair<std::string, int>> cases;  // value ("" for .DEFAULT), label
};

std::vector<Block> blocks;

// Runs f with the reports of the line held back (as after an error on it).
template <class F>
auto quietly(F f) {
  // Severity 2 makes the line look as if it already had an error, which holds back further
  // reports. The old value is put back afterwards, so errors met inside f leave no trace on the
  // line.
  int saved = A->lineSeverity;
  A->lineSeverity = 2;
  auto result = f();
  A->lineSeverity = saved;
  return result;
}

// Error 2012: the operand is missing at the end of the line.
void missingOperand() {
  setCurrentToken({}, true);
  report(32012);
}

// ---- Conditions ----------------------------------------------------------

enum class Rel { Eq, Ne, Gt, Le, Lt, Ge, Test, NotTest };

// Gives the exact complement, so Gt pairs with Le and not with Lt. Signedness is kept apart in the
// Node and is unaffected.
Rel negated(Rel r) {
  switch (r) {
    case Rel::Eq: return Rel::Ne;
    case Rel::Ne: return Rel::Eq;
    case Rel::Gt: return Rel::Le;
    case Rel::Le: return Rel::Gt;
    case Rel::Lt: return Rel::Ge;
    case Rel::Ge: return Rel::Lt;
    case Rel::Test: return Rel::NotTest;
    case Rel::NotTest: return Rel::Test;
  }
  return r;
}

// Test maps to "jne" because TEST clears the zero flag when the operands share a set bit: 3 & 1
// gives 1, so the jump is taken. Equality needs no signed variant.
const char* jumpFor(Rel r, bool isSigned) {
  switch (r) {
    case Rel::Eq: return "je";
    case Rel::Ne: return "jne";
    case Rel::Gt: return isSigned ? "jg" : "ja";
    case Rel::Le: return isSigned ? "jle" : "jbe";
    case Rel::Lt: return isSigned ? "jl" : "jb";
    case Rel::Ge: return isSigned ? "jge" : "jae";
    case Rel::Test: return "jne";
    case Rel::NotTest: return "je";
  }
  return "jmp";
}

struct FlagTest {
  const char* word;
  const char* jump;
  const char* inverse;
};
// Node::flag is an index into this table, and untilCxz() relies on entry 0 being the zero flag.
const FlagTest kFlags[] = {
    {"ZERO?", "je", "jne"},   {"CARRY?", "jc", "jnc"}, {"OVERFLOW?", "jo", "jno"},
    {"SIGN?", "js", "jns"},   {"PARITY?", "jp", "jnp"},
};

// The kind decides which fields count: left, right, rel and isSigned for Relation, flag for Flag,
// value for Constant, and the children a and b for And and Or. negate applies to every kind and
// inverts the node as a whole.
struct Node {
  enum Kind { Relation, Flag, Constant, And, Or } kind = Constant;
  bool negate = false;
  std::string left, right;
  Rel rel = Rel::Ne;
  bool isSigned = false;
  int flag = 0;
  bool value = false;
  std::unique_ptr<Node> a, b;
};

// A recursive-descent reader of a condition text.
class ConditionParser {
 public:
  explicit ConditionParser(std::string_view text) : s_(text) {}

  std::unique_ptr<Node> parse() {
    std::unique_ptr<Node> n = orExpr();
    blanks();
    // Anything left after a complete expression is an error, such as the ")" in "eax == 1 )",
    // where operand() stops at the unmatched bracket.
    if (p_ < s_.size()) syntax();
    return n;
  }

 private:
  // "||" is handled outside andExpr(), so "&&" binds tighter: "a || b && c" is read as a || (b &&
  // c). Chains at both levels group to the left.
  std::unique_ptr<Node> orExpr() {
    std::unique_ptr<Node> n = andExpr();
    while (take("||")) n = joined(Node::Or, std::move(n), andExpr());
    return n;
  }

  std::unique_ptr<Node> andExpr() {
    std::unique_ptr<Node> n = primary();
    while (take("&&")) n = joined(Node::And, std::move(n), primary());
    return n;
  }

  std::unique_ptr<Node> joined(Node::Kind k, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
    // The count runs over the whole condition, including parenthesised parts. 1023 joins connect
    // 1024 terms and are accepted; the next join reports 1023.
    if (++joins_ >= kConditionTerms) report(1023);
    auto n = std::make_unique<Node>();
    n->kind = k;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
  }

  std::unique_ptr<Node> primary() {
    if (++depth_ > kConditionDepth) report(1023);
    std::unique_ptr<Node> n = primaryInner();
    --depth_;
    return n;
  }

  std::unique_ptr<Node> primaryInner() {
    blanks();
    if (take("(")) {
      std::unique_ptr<Node> n = orExpr();
      if (!take(")")) {
        setCurrentToken(s_.substr(p_), p_ >= s_.size());
        report(32026);
      }
      return n;
    }
    // The check for "=" keeps "!=" from being read as a negation. The "!" covers a whole primary,
    // so "!eax == 1" negates the comparison, while "!a && b" negates just a. Toggling makes "!!a"
    // cancel out.
    if (p_ < s_.size() && s_[p_] == '!' && !(p_ + 1 < s_.size() && s_[p_ + 1] == '=')) {
      ++p_;
      std::unique_ptr<Node> n = primary();
      n->negate = !n->negate;
      return n;
    }
    for (int i = 0; i < static_cast<int>(std::size(kFlags)); ++i) {
      std::string_view w = kFlags[i].word;
      if (s_.size() - p_ >= w.size() && rtl::namesEqual(s_.substr(p_, w.size()), w) &&
          !continuesName(p_ + w.size())) {
        p_ += w.size();
        auto n = std::make_unique<Node>();
        n->kind = Node::Flag;
        n->flag = i;
        return n;
      }
    }
    auto n = std::make_unique<Node>();
    n->kind = Node::Relation;
    n->left = operand();
    blanks();
    // The two-character operators must come before "<" and ">". Otherwise "a <= 1" would match "<"
    // and leave "= 1", where operand() finds no text and reports a missing operand.
    static const std::pair<const char*, Rel> rels[] = {
        {"==", Rel::Eq}, {"!=", Rel::Ne}, {"<=", Rel::Le}, {">=", Rel::Ge}, {"<", Rel::Lt}, {">", Rel::Gt},
    };
    bool found = false;
    for (auto& [text, rel] : rels)
      if (take(text)) {
        n->rel = rel;
        found = true;
        break;
      }
    // A single "&" is a bit test and becomes TEST; "&&" is left in place for andExpr().
    if (!found && p_ < s_.size() && s_[p_] == '&' && !(p_ + 1 < s_.size() && s_[p_ + 1] == '&')) {
      ++p_;
      n->rel = Rel::Test;
      found = true;
    }
    if (found) {
      n->right = operand();
      // One signed operand is enough to make the comparison signed, turning "ja" into "jg" for
      // ">".
      n->isSigned = signedOperand(n->left) || signedOperand(n->right);
      return n;
    }
    // An operand alone: a constant is true or false, anything else is
    // compared with zero.
    Value v = quietValue(n->left);
    if (v.isConst()) {
      n->kind = Node::Constant;
      n->value = v.num != 0;
      return n;
    }
    n->rel = Rel::Ne;
    n->right = "0";
    n->isSigned = signedOperand(n->left);
    return n;
  }

  // The text of an operand: up to a relation or logical operator or an
  // unmatched ")" outside brackets and strings.
  std::string operand() {
    blanks();
    size_t b = p_;
    int depth = 0;
    while (p_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[p_]);
      // A quoted string is skipped whole, so operators and brackets inside it do not end the
      // operand. Without a closing quote the operand runs to the end of the text.
      if (c == '\'' || c == '"') {
        size_t e = s_.find(static_cast<char>(c), p_ + 1);
        p_ = e == std::string_view::npos ? s_.size() : e + 1;
        continue;
      }
      // A lead byte is skipped together with the byte after it, which could otherwise be mistaken
      // for an operator or a bracket.
      if (charClass(c) == kLead) {
        p_ += p_ + 1 < s_.size() ? 2 : 1;
        continue;
      }
      if (c == '(' || c == '[') ++depth;
      if (c == ')' || c == ']') {
        if (depth == 0) break;
        --depth;
      }
      if (depth == 0 && (c == '=' || c == '<' || c == '>' || c == '&' || c == '|' ||
                         (c == '!' && p_ + 1 < s_.size() && s_[p_ + 1] == '=')))
        break;
      ++p_;
    }
    std::string text(trimBlanks(s_.substr(b, std::min(p_, s_.size()) - b)));
    if (!text.empty()) return text;
    setCurrentToken(s_.substr(std::min(p_, s_.size())), p_ >= s_.size());
    report(32012);
    // The "0" stands in for the missing operand, so parsing can go on and the generated compare
    // still has two operands.
    return std::string(1, '0');
  }

  bool continuesName(size_t q) const { return q < s_.size() && isNameChar(static_cast<unsigned char>(s_[q])); }

  void blanks() { skipBlanks(s_, p_); }

  bool take(std::string_view t) {
    blanks();
    if (s_.substr(p_, t.size()) != t) return false;
    p_ += t.size();
    return true;
  }

  void syntax() {
    report(32000, s_.substr(p_));
    p_ = s_.size();
  }

  std::string_view s_;
  size_t p_ = 0;
  int depth_ = 0;
  int joins_ = 0;

 public:
  // The value of an operand text, evaluated without reporting: its errors
  // are reported when the generated compare is assembled.
  static Value quietValue(const std::string& text) {
    return quietly([&] { return evaluateText(text); });
  }
  static bool signedOperand(const std::string& text) { return (quietValue(text).type & kSignedType) != 0; }
};

// An empty text is reported and becomes a constant false, so callers get a node to work with in
// either case.
std::unique_ptr<Node> parseCondition(std::string_view text) {
  if (text.empty()) {
    missingOperand();
    auto n = std::make_unique<Node>();
    n->kind = Node::Constant;
    return n;
  }
  return ConditionParser(text).parse();
}

// ---- Generated text -------------------------------------------------------

std::string labelName(int n) {
  char b[32];
  std::snprintf(b, sizeof b, "?%Xs", static_cast<unsigned>(n));
  return b;
}

int allocate() { return A->generatedLabels++; }

class Code {
 public:
  void line(const std::string& t) { text_ += t + "\n"; }
  void define(int label) {
    if (label != kUnallocated) line(labelName(label) + ":");
  }
  void jump(const char* mnemonic, int label) { line(std::string(mnemonic) + " " + labelName(label)); }

  // J(cond, L): jumps to L when the node (negated when negate) holds.
  void jumpIf(const Node& n, bool negate, int label) {
    // The node's own negation and the caller's cancel each other when both are set.
    bool neg = n.negate != negate;
    switch (n.kind) {
      case Node::Constant:
        // A constant needs no compare: it becomes an unconditional jump, or no code at all when
        // the jump would not be taken.
        if (n.value != neg) jump("jmp", label);
        return;
      case Node::Flag:
        jump(neg ? kFlags[n.flag].inverse : kFlags[n.flag].jump, label);
        return;
      case Node::Relation: {
        Rel r = neg ? negated(n.rel) : n.rel;
        bool test = r == Rel::Test || r == Rel::NotTest;
        line(std::string(test ? "test " : "cmp ") + n.left + ", " + n.right);
        jump(jumpFor(r, n.isSigned), label);
        return;
      }
      case Node::And:
      case Node::Or: {
        // Negation swaps "&&" and "||" and negates both children.
        bool isAnd = (n.kind == Node::And) != neg;
        if (!isAnd) {
          jumpIf(*n.a, neg, label);
          jumpIf(*n.b, neg, label);
          return;
        }
        // Both sides must hold for the jump, so a failing first side jumps over the second test to
        // a fresh label placed right after it.
        int skip = allocate();
        jumpIf(*n.a, !neg, skip);
        jumpIf(*n.b, neg, label);
        define(skip);
        return;
      }
    }
  }

  void jumpIf(std::string_view cond, bool negate, int label) { jumpIf(*parseCondition(cond), negate, label); }

  // J(cond, L) for a condition whose syntax errors were reported already.
  void jumpIfQuietly(std::string_view cond, bool negate, int label) {
    jumpIf(*quietly([&] { return parseCondition(cond); }), negate, label);
  }

  void assemble() {
    if (text_.empty()) return;
    pushGeneratedText(std::move(text_));
    // The flag has to be set after the push, when back() is the new input. encodeJump() reads it
    // there and enables shortening and lengthening of jumps without an explicit size.
    A->inputs.back().highLevel = true;
  }

 private:
  std::string text_;
};

// ---- Directives -----------------------------------------------------------

[[noreturn]] void noMatchingBlock() {
  report(1030);
  finishRun();
}

// With onlyTop the innermost open block must itself be of a listed kind, which enforces proper
// nesting. Without it the search moves outwards, so .BREAK inside an .IF finds the enclosing loop.
// The reference points into the vector and does not survive a push or pop of that block.
Block& innermost(std::initializer_list<BlockKind> kinds, bool onlyTop) {
  for (size_t i = blocks.size(); i-- > 0;) {
    for (BlockKind k : kinds)
      if (blocks[i].kind == k) return blocks[i];
    if (onlyTop) break;
  }
  noMatchingBlock();
}

void push(Block b) {
  if (blocks.size() >= kBlockLimit) report(1028, std::to_string(kBlockLimit));
  blocks.push_back(std::move(b));
}

// The rest of the statement: a condition or operand text.
std::string operandText() { return A->lex.restOfLine(); }

// ".BREAK .IF cond": the condition after ".IF", or empty.
bool conditionalForm(const std::string& rest, std::string& cond) {
  size_t p = 0;
  skipBlanks(rest, p);
  // A blank or the end must follow, so ".IFX" is not taken for ".IF". Other text is reported and
  // the jump is then generated without a condition.
  if (rest.size() - p >= 3 && rtl::namesEqual(std::string_view(rest).substr(p, 3), ".IF") &&
      (rest.size() == p + 3 || charClass(static_cast<unsigned char>(rest[p + 3])) == kBlank)) {
    cond = rest.substr(p + 3);
    return true;
  }
  if (p < rest.size()) report(23003, rest.substr(p));
  return false;
}

// Whether a .WHILE condition is a constant true. Its syntax errors are
// reported here, on the .WHILE line; .ENDW reads the condition again quietly.
bool constantTrue(const std::string& cond) {
  std::unique_ptr<Node> n = parseCondition(cond);
  // "!0" counts as true here because its negation is kept in the node. A chain such as "1 && 1" is
  // an And node and does not count.
  return n->kind == Node::Constant && n->value != n->negate;
}

void untilCxz(Code& code, const Block& b, const std::string& cond) {
  std::string t = labelName(b.first);
  if (cond.find_first_not_of(" \t") == std::string::npos) {
    code.line("loop " + t);
    return;
  }
  std::unique_ptr<Node> n = parseCondition(cond);
  const char* loop = nullptr;
  if (n->kind == Node::Relation) {
    Rel r = n->negate ? negated(n->rel) : n->rel;
    if (r == Rel::Eq || r == Rel::Ne) {
      code.line("cmp " + n->left + ", " + n->right);
      // The loop goes on while the condition is false: for ".UNTILCXZ eax == 5" LOOPNZ repeats
      // while the compare is unequal and the counter is not zero. LOOP forms can test nothing but
      // the zero flag, so other conditions report 32160.
      loop = r == Rel::Eq ? "loopnz" : "loopz";
    }
  } else if (n->kind == Node::Flag && n->flag == 0) {
    loop = n->negate ? "loopz" : "loopnz";
  }
  if (!loop) {
    report(32160);
    loop = "loop";
  }
  code.line(std::string(loop) + " " + t);
}

}  // namespace

bool highLevelBlockOpen() { return !blocks.empty(); }

void resetHighLevelForPass() { blocks.clear(); }

void doHighLevel(int sub) {
  Code code;
  switch (sub) {
    case kHlIf: {
      Block b(BlockKind::If);
      b.first = allocate();
      std::string cond = operandText();
      push(b);
      code.jumpIf(cond, true, b.first);
      break;
    }
    case kHlElseIf: {
      Block& b = innermost({BlockKind::If}, true);
      int next = allocate();
      if (b.second == kUnallocated) b.second = allocate();
      // The jump ends the previous branch and must precede the definition of its "next" label, or
      // that branch would run on into this test. The end label is created by the first .ELSEIF or
      // .ELSE and shared by the later ones.
      code.jump("jmp", b.second);
      code.define(b.first);
      b.first = next;
      code.jumpIf(operandText(), true, next);
      break;
    }
    case kHlElse: {
      Block& b = innermost({BlockKind::If}, true);
      if (b.second == kUnallocated) b.second = allocate();
      code.jump("jmp", b.second);
      code.define(b.first);
      // With both labels equal, .ENDIF defines just one. The changed kind makes a second .ELSE, or
      // an .ELSEIF after it, fail to find an open .IF.
      b.first = b.second;
      b.kind = BlockKind::Else;
      break;
    }
    case kHlEndIf: {
      Block& b = innermost({BlockKind::If, BlockKind::Else}, true);
      code.define(b.first);
      if (b.second != b.first) code.define(b.second);
      blocks.pop_back();
      break;
    }
    case kHlWhile: {
      Block b(BlockKind::While);
      b.first = allocate();
      b.text = operandText();
      // The test sits at the bottom, so entry jumps down to it first. A constant true condition
      // needs no entry test; second then stays unallocated and .ENDW emits a plain jump to the
      // top.
      if (!constantTrue(b.text)) {
        b.second = allocate();
        code.jump("jmp", b.second);
      }
      code.define(b.first);
      push(b);
      break;
    }
    case kHlEndW: {
      Block& b = innermost({BlockKind::While}, true);
      code.define(b.second);
      code.jumpIfQuietly(b.text, false, b.first);
      code.define(b.exit);
      blocks.pop_back();
      break;
    }
    case kHlRepeat: {
      Block b(BlockKind::Repeat);
      b.first = allocate();
      code.define(b.first);
      push(b);
      break;
    }
    case kHlUntil:
    case kHlUntilCxz: {
      Block& b = innermost({BlockKind::Repeat}, true);
      std::string cond = operandText();
      // The continue label comes before the test, so .CONTINUE still evaluates the condition.
      code.define(b.second);
      if (sub == kHlUntil) code.jumpIf(cond, true, b.first);
      else untilCxz(code, b, cond);
      code.define(b.exit);
      blocks.pop_back();
      break;
    }
    case kHlForever: {
      Block& b = innermost({BlockKind::Repeat}, true);
      code.define(b.second);
      code.jump("jmp", b.first);
      code.define(b.exit);
      blocks.pop_back();
      break;
    }
    case kHlBreak:
    case kHlContinue: {
      std::string rest = operandText(), cond;
      bool conditional = conditionalForm(rest, cond);
      int target;
      if (sub == kHlBreak) {
        Block& b = innermost({BlockKind::While, BlockKind::Repeat, BlockKind::Switch}, false);
        if (b.exit == kUnallocated) b.exit = allocate();
        target = b.exit;
      } else {
        // .SWITCH is not listed, so .CONTINUE inside a switch reaches the loop around it, whereas
        // .BREAK leaves the switch. A .WHILE without a test label continues at its top.
        Block& b = innermost({BlockKind::While, BlockKind::Repeat}, false);
        if (b.kind == BlockKind::While) {
          target = b.second != kUnallocated ? b.second : b.first;
        } else {
          if (b.second == kUnallocated) b.second = allocate();
          target = b.second;
        }
      }
      if (conditional) code.jumpIf(cond, false, target);
      else code.jump("jmp", target);
      break;
    }
    case kHlSwitch: {
      Block b(BlockKind::Switch);
      b.first = allocate();
      b.exit = allocate();
      b.text = operandText();
      if (b.text.empty()) missingOperand();
      // The compares are emitted at .ENDSW, once the cases are known, so control first jumps over
      // the case bodies to the dispatch code.
      code.jump("jmp", b.first);
      push(b);
      break;
    }
    case kHlCase:
    case kHlDefault: {
      Block& b = innermost({BlockKind::Switch}, true);
      std::string value = sub == kHlCase ? operandText() : std::string();
      if (sub == kHlCase && value.empty()) {
        missingOperand();
        // An empty value marks .DEFAULT in the case list, so a .CASE without an operand must be
        // stored as something else.
        value = "0";
      }
      int label = allocate();
      // No jump is written before the label, so a case body without .BREAK falls through into the
      // next one.
      code.define(label);
      b.cases.emplace_back(value, label);
      break;
    }
    case kHlEndSw: {
      Block& b = innermost({BlockKind::Switch}, true);
      // Keeps the last case body from running into the dispatch code. For ".SWITCH eax" with cases
      // 1 and 2 that code is "cmp eax, 1", "je", "cmp eax, 2", "je", and a value matching neither
      // falls through to the exit label.
      code.jump("jmp", b.exit);
      code.define(b.first);
      for (const auto& [value, label] : b.cases) {
        if (value.empty()) {
          code.jump("jmp", label);
          continue;
        }
        code.line("cmp " + b.text + ", " + value);
        code.jump("je", label);
      }
      code.define(b.exit);
      blocks.pop_back();
      break;
    }
    default:
      break;
  }
  code.assemble();
}

}  // namespace kasm
