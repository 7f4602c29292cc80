/*
 * Builds the syntax tree of a translation unit by recursive descent, with precedence climbing for
 * expressions. Declarators go through the same expression routines, steered by context flags such
 * as kDeclaring, so "*a[3]" has the same tree shape in a declaration as in an expression. Tokens
 * come from the preprocessor with one held in ahead_. Names must be recorded while they are
 * parsed, because the typedef scopes decide whether an identifier starts a declaration. A TextNode
 * stands for an absent or unparsable part, and callers test for it to report and recover.
 */
#include "kcc/parse/parser.h"

#include <cstdlib>

#include "kcc/lex/lex_texts.h"
#include "kcc/lex/preprocessor.h"
#include "kcc/parse/context.h"

namespace kcc {

namespace {

// A precedence of 0 means the punctuator has no such role; a higher number binds tighter. With
// rightToLeft the right operand is parsed one level lower, so that it takes in a further operator
// of equal precedence.
struct Operator {
  int prefix = 0;
  int infix = 0;
  int postfix = 0;
  bool rightToLeft = false;
};

// Precedences by punctuator id (shared in spirit with the #if evaluator).
Operator operatorOf(int32_t id) {
  switch (id) {
    // As a prefix the parenthesis opens a group or a cast, as a postfix a call.
    case punct::LeftParen: return {150, 0, 160, false};
    case punct::LeftBracket: return {0, 0, 160, false};
    case punct::Arrow:
    case punct::Dot: return {0, 160, 0, false};
    case punct::PlusPlus:
    case punct::MinusMinus: return {150, 0, 160, false};
    case punct::Tilde: return {150, 0, 0, false};
    case punct::Plus:
    case punct::Minus: return {150, 120, 0, false};
    case punct::Star: return {150, 130, 0, false};
    case punct::Ampersand: return {150, 80, 0, false};
    // 140 is still above the highest binary operator (130), so "sizeof a * b" multiplies the size
    // of a by b.
    case punct::Sizeof: return {140, 0, 0, false};
    case punct::Bang: return {140, 0, 0, true};
    case punct::Slash:
    case punct::Percent: return {0, 130, 0, false};
    case punct::ShiftLeft:
    case punct::ShiftRight: return {0, 110, 0, false};
    case punct::Less:
    case punct::LessEqual:
    case punct::Greater:
    case punct::GreaterEqual: return {0, 100, 0, false};
    case punct::EqualEqual:
    case punct::NotEqual: return {0, 90, 0, false};
    case punct::Caret: return {0, 70, 0, false};
    case punct::Bar: return {0, 60, 0, false};
    case punct::AndAnd: return {0, 50, 0, false};
    case punct::OrOr: return {0, 40, 0, false};
    case punct::Question: return {0, 30, 0, true};
    case punct::Comma: return {0, 10, 0, false};
    default:
      // The assignment operators have consecutive ids, so one range test covers them.
      if (id >= punct::Assign && id <= punct::ShiftRightAssign) return {0, 20, 0, true};
      return {};
  }
}

// These three tests depend on the numbering in TokenId: storage classes are 7 to 11, type words 12
// to 23, qualifiers with the older calling conventions 24 to 30. Keywords numbered outside these
// ranges are named one by one, and a renumbering has to keep the groups together.
bool isStorageKeyword(int32_t id) { return id >= kIdAuto && id <= kIdTypedef; }
bool isTypeKeyword(int32_t id) { return (id >= kIdSigned && id <= kIdEnum) || id == kIdBool; }
bool isQualifierKeyword(int32_t id) {
  return (id >= kIdConst && id <= kIdPascal) || id == kIdRestrict || id == kIdFastcall || id == kIdCdecl;
}

// The default case stands for the one id not listed, here typedef. The caller must have tested the
// id with isStorageKeyword(); typeBit() and qualifierBit() rely on their own tests in the same
// way.
uint16_t storageBit(int32_t id) {
  switch (id) {
    case kIdAuto: return specifier::Auto;
    case kIdRegister: return specifier::Register;
    case kIdStatic: return specifier::Static;
    case kIdExtern: return specifier::Extern;
    default: return specifier::Typedef;
  }
}

uint16_t typeBit(int32_t id) {
  switch (id) {
    case kIdSigned: return specifier::Signed;
    case kIdUnsigned: return specifier::Unsigned;
    case kIdVoid: return specifier::Void;
    case kIdInt: return specifier::Int;
    case kIdChar: return specifier::Char;
    case kIdShort: return specifier::Short;
    case kIdLong: return specifier::Long;
    case kIdFloat: return specifier::Float;
    case kIdDouble: return specifier::Double;
    case kIdStruct: return specifier::Struct;
    case kIdUnion: return specifier::Union;
    case kIdBool: return specifier::Bool;
    default: return specifier::Enum;
  }
}

uint16_t qualifierBit(int32_t id) {
  switch (id) {
    case kIdConst: return specifier::Const;
    case kIdVolatile: return specifier::Volatile;
    case kIdFar: return specifier::Far;
    case kIdNear: return specifier::Near;
    case kIdSyscall: return specifier::Syscall;
    case kIdStdcall: return specifier::Stdcall;
    case kIdRestrict: return specifier::Restrict;
    case kIdFastcall: return specifier::Fastcall;
    case kIdCdecl: return specifier::Cdecl;
    default: return specifier::Pascal;
  }
}

bool isStatementKeyword(int32_t id) { return id >= kIdIf && id <= kIdGoto; }

// The id of a punctuator, keyword or pragma token; 0 for any other token.
int32_t idOf(const Token& t) { return (t.kind & (kPunctuator | kKeyword | kPragma)) ? t.id : 0; }

// Words after which a type is complete: further identifiers are declarators.
constexpr uint16_t kBaseWords = specifier::Void | specifier::Char | specifier::Int | specifier::Float | specifier::Double | specifier::Struct |
                                specifier::Union | specifier::Enum | specifier::TypedefName | specifier::Bool;
// The type words of the basic types; after any of them an identifier is no
// typedef name.
constexpr uint16_t kBasicTypeWords = specifier::Signed | specifier::Unsigned | specifier::Void | specifier::Int |
                                     specifier::Char | specifier::Short | specifier::Long | specifier::Float |
                                     specifier::Double | specifier::Bool;
// The calling-convention qualifiers (pascal is both bits): one at the most.
constexpr uint16_t kCallingConventionBits = specifier::Syscall | specifier::Stdcall;
// The register convention and the plain stack convention written out: they
// go with no other convention.
constexpr uint16_t kExplicitConventionBits = specifier::Fastcall | specifier::Cdecl;

// The keyword of a convention's bits, for messages.
const char* conventionWord(uint16_t bits) {
  if (bits & specifier::Fastcall) return "_fastcall";
  if (bits & specifier::Cdecl) return "_cdecl";
  // Pascal consists of both the syscall and the stdcall bit, so it is compared as a whole, and
  // before the single bits are looked at.
  if ((bits & specifier::Pascal) == specifier::Pascal) return "_pascal";
  return (bits & specifier::Stdcall) ? "_stdcall" : "_syscall";
}

std::string tokenText(const Token& t) { return t.text.str(); }

// A function declarator with an old-style list of parameter names.
bool hasIdentifierList(const ExpressionNode* declarator) {
  // True for "f(a, b)", false for "f()" and for "f(int a)", whose argument is a declaration. A
  // null declarator is accepted and gives false.
  if (!declarator || !declarator->is(NodeKind::Call)) return false;
  auto* call = as<CallExpression>(declarator);
  if (call->arguments.empty()) return false;
  for (const ExprPtr& argument : call->arguments)
    if (!argument->is(NodeKind::Identifier)) return false;
  return true;
}

}  // namespace

Parser::Parser(Preprocessor& preprocessor) : pp_(preprocessor) {
  // This is the file scope. It has to exist as long as the parser works, because declareName()
  // writes to the innermost scope without checking that there is one.
  typedefScopes_.emplace_back();
  // The name of the enclosing function, predefined in every function body.
  identifiers_.insert("__func__");
}

// --- Tokens -------------------------------------------------------------------------

const Token& Parser::take() {
  // The reference returned is to ahead_ itself, which the next read overwrites. Callers that read
  // on before they are done with the token keep a copy.
  peek();
  haveAhead_ = false;
  return ahead_;
}

// The token must have been taken before. Giving back one that is still held in ahead_ would push
// it twice.
void Parser::giveBack(const Token& token) {
  // The token read ahead comes after the one given back.
  if (haveAhead_) pp_.pushBack(ahead_);
  haveAhead_ = false;
  pp_.pushBack(token);
}

const Token& Parser::peek() {
  if (!haveAhead_) {
    pp_.next(ahead_);
    haveAhead_ = true;
  }
  return ahead_;
}

int32_t Parser::peekId() { return idOf(peek()); }

bool Parser::accept(int32_t id) {
  if (peekId() != id) return false;
  take();
  return true;
}

// Returns nothing to the caller, which carries on as if the token had been there. The expected
// token is consumed by clearing haveAhead_; for another one, keepUnexpected() decides from the
// token and the strictness whether it stays for the next read or is dropped too.
void Parser::expectId(int32_t id, int strictness) {
  const Token& t = peek();
  bool expected = t.id == id && (t.kind & (kPunctuator | kKeyword)) != 0;
  if (expected || !pp_.keepUnexpected(t, strictness)) haveAhead_ = false;
}

// --- Names ----------------------------------------------------------------------------

bool Parser::isTypedefName(const std::string& name) const {
  // The innermost scope that mentions the name decides, and an entry of false ends the search.
  // After "typedef int T;" an inner "int T;" stores false, so T is an ordinary name there until
  // that scope closes.
  for (auto it = typedefScopes_.rbegin(); it != typedefScopes_.rend(); ++it) {
    auto found = it->find(name);
    if (found != it->end()) return found->second;
  }
  return false;
}

bool Parser::startsDeclaration(const Token& t) const {
  if (t.kind == kKeyword)
    return isStorageKeyword(t.id) || isTypeKeyword(t.id) || isQualifierKeyword(t.id) || t.id == kIdInline;
  return t.kind == kIdentifier && isTypedefName(t.text.str());
}

// Narrower than startsDeclaration(): storage classes and inline cannot begin the type in a cast or
// after sizeof.
bool Parser::startsTypeName(const Token& t) const {
  if (t.kind == kKeyword) return isTypeKeyword(t.id) || isQualifierKeyword(t.id);
  return t.kind == kIdentifier && isTypedefName(t.text.str());
}

// Of the context only kTypedefName matters here. Ordinary names also enter identifiers_, which has
// no scopes: a name once declared counts as known for the rest of the translation unit.
void Parser::declareName(const std::string& name, uint32_t context) {
  if (context & kTypedefName) {
    typedefScopes_.back()[name] = true;
    return;
  }
  identifiers_.insert(name);
  // An ordinary declaration hides a typedef name of an outer scope.
  if (isTypedefName(name)) typedefScopes_.back()[name] = false;
}

void Parser::openTypedefScope() { typedefScopes_.emplace_back(); }

void Parser::closeTypedefScope() {
  // The file scope is never removed, even by one close too many.
  if (typedefScopes_.size() > 1) typedefScopes_.pop_back();
}

// --- Translation unit ----------------------------------------------------------------

// Counts levels of the tree for as long as it lives.
class Parser::Nesting {
 public:
  // Takes one level on construction and gives back on destruction whatever was added, so each
  // return path restores the count. The counter is held by reference and must outlive the object.
  explicit Nesting(int& depth) : depth_(depth) { add(1); }
  ~Nesting() { depth_ -= added_; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

  // Called directly by loops that grow the tree without recursing: "a + b + c" is built in one
  // call, yet each operator puts the tree one level deeper.
  void add(int levels) {
    depth_ += levels;
    added_ += levels;
    if (depth_ > kMaxNesting) {
      report(1160, 3434, kMaxNesting);
      std::exit(2);  // also when the message is suppressed
    }
  }

 private:
  int& depth_;
  int added_ = 0;
};

std::unique_ptr<BlockNode> Parser::parseTranslationUnit() {
  auto file = std::make_unique<BlockNode>();
  while (true) {
    newReportLine();
    const Token& t = peek();
    if (t.kind == kEndOfFile) break;
    if (t.kind == kPunctuator && t.id == kIdSemicolon) {
      take();
      continue;
    }
    if (t.kind == kPragma && t.id == kIdPragmaSegment) {
      Token pragma = take();
      file->items.push_back(std::make_unique<SegmentPragmaNode>(tokenText(pragma)));
      continue;
    }
    if (t.kind == kKeyword && t.id == kIdStaticAssert) {
      file->items.push_back(parseStaticAssertion());
      continue;
    }
    // A token that can begin no external item, such as a stray '}', is reported and dropped one at
    // a time, so the loop always advances.
    if (t.kind != kIdentifier && t.kind != kKeyword) {
      Token bad = take();
      reportToken(2000, 3401, bad);
      continue;
    }
    // A null item means that the problem was already reported, and nothing is added.
    if (NodePtr item = parseExternal()) file->items.push_back(std::move(item));
  }
  // Leaves the file scope alone and forgets the known names, the predefined one included, so one
  // Parser object is meant for one translation unit.
  typedefScopes_.resize(1);
  identifiers_.clear();
  return file;
}

// Reads one declaration or function definition. The declarator comes first, and only the token
// after it tells the two apart: ';' ends a declaration, while '{' or an old-style parameter
// declaration makes it a function.
NodePtr Parser::parseExternal() {
  std::unique_ptr<Declaration> decl;
  const Token& first = peek();
  if (first.kind == kIdentifier && !isTypedefName(tokenText(first))) {
    // A function declared or defined without a type is an int function.
    decl = std::make_unique<Declaration>();
    decl->specifiers = specifier::Int;
    decl->declarator = parseDeclarators(*decl, 0, kDeclaring);
    if (!decl->declarator || decl->declarator->is(NodeKind::Text)) {
      if (!peekIs(kIdLeftBrace) && !peekIs(kIdSemicolon)) take();
      reportToken(2000, 3402, peek());
      return nullptr;
    }
  } else {
    // A keyword that starts no declaration can also arrive here, so the result may be another kind
    // of node, which is sorted out and reported below.
    ExprPtr e = parseExpression(0, kStatementLevel | kDeclarations);
    if (!e->is(NodeKind::Declaration)) {
      if (e->is(NodeKind::Text)) {
        report(2000, 3403, e->displayName());
        take();
      } else if (e->is(NodeKind::Leaf)) {
        report(2000, 3404, e->displayName());
      } else {
        report(2110, 3405);
      }
      // Reads past the block after a faulty heading, so that its statements are not taken for
      // external declarations.
      if (peekIs(kIdLeftBrace)) parseBlock(0);
      else if (peekIs(kIdSemicolon)) take();
      return nullptr;
    }
    decl.reset(as<Declaration>(e.release()));
  }
  if (accept(kIdSemicolon)) return decl;
  // Both conditions are needed: in "f(a, b) int a; char *b; {" the list holds plain names and a
  // declaration follows directly.
  bool oldStyle = hasIdentifierList(decl->declarator.get()) && startsDeclaration(peek());
  if (peekIs(kIdLeftBrace) || oldStyle) {
    auto def = std::make_unique<FunctionDefinition>();
    def->declaration = std::move(decl);
    // The parameters' scope reaches over the old-style declarations and
    // the body: a parameter named like a typedef hides it there.
    openTypedefScope();
    // parsePostfix() left the scope of the function's own parameter list here. It is moved out and
    // cleared so that the next function does not inherit it.
    typedefScopes_.back() = std::move(parameterScope_);
    parameterScope_.clear();
    if (oldStyle) parseOldStyleDeclarations(*def);
    // Parameter declarations without a body: only the plain declaration is kept, and the offending
    // token stays for the next round.
    if (!peekIs(kIdLeftBrace)) {
      closeTypedefScope();
      reportToken(2000, 3406, peek());
      return std::move(def->declaration);
    }
    def->body = parseBlock(0);
    closeTypedefScope();
    return def;
  }
  // The unexpected token is dropped, but the declaration before it is still returned.
  Token bad = take();
  reportToken(2000, 3407, bad);
  return decl;
}

// The names land in the parameter scope that parseExternal() has just opened. kOldStyleParameters
// makes parseSpecifiers() refuse storage classes other than register.
void Parser::parseOldStyleDeclarations(FunctionDefinition& def) {
  while (startsDeclaration(peek())) {
    newReportLine();
    std::unique_ptr<Declaration> decl = parseDeclaration(0, kDeclarations | kOldStyleParameters);
    expectId(kIdSemicolon, 2);
    def.parameterDeclarations.push_back(std::move(decl));
  }
}

// --- Statements --------------------------------------------------------------------------

std::unique_ptr<BlockNode> Parser::parseBlock(uint32_t context) {
  auto block = std::make_unique<BlockNode>();
  // Without an opening brace the block stays empty and no token is consumed.
  if (!accept(kIdLeftBrace)) {
    reportToken(2000, 3408, peek());
    return block;
  }
  openTypedefScope();
  parseItemsToBrace(*block, 3409, [&] { return parseStatement(context); });
  closeTypedefScope();
  return block;
}

// The opening brace must already be taken; the closing one is consumed here, the end of the file
// is not. Blocks and struct bodies share this loop. parseItem has to consume something whenever it
// is called, or the loop would not end; it may return null for nothing to add.
void Parser::parseItemsToBrace(BlockNode& block, int endOfFileSubCode, const std::function<NodePtr()>& parseItem) {
  while (true) {
    newReportLine();
    const Token& t = peek();
    if (t.kind == kEndOfFile) {
      report(2080, endOfFileSubCode);
      break;
    }
    if (t.kind == kPunctuator && t.id == kIdRightBrace) {
      take();
      break;
    }
    if (NodePtr item = parseItem()) block.items.push_back(std::move(item));
  }
}

NodePtr Parser::parseStatement(uint32_t context) {
  Nesting nesting(nesting_);
  const Token& t = peek();
  int32_t id = idOf(t);
  // Set for struct and union bodies, where a block or control statement is no member. The
  // offending token is consumed so that the member loop moves on.
  if ((context & kNoControl) && (id == kIdLeftBrace || isStatementKeyword(id))) {
    Token bad = take();
    reportToken(2120, 3410, bad);
    return std::make_unique<TextNode>(tokenText(bad));
  }
  switch (id) {
    case kIdLeftBrace:
      return parseBlock(context);
    case kIdIf:
      return parseIf();
    case kIdWhile:
      return parseWhile();
    case kIdDo:
      return parseDo();
    case kIdFor:
      return parseFor();
    case kIdSwitch:
      return parseSwitch();
    // The label node does not hold the statement after it. In a block that statement becomes the
    // next item; elsewhere parseSubStatement() joins the two.
    case kIdCase: {
      take();
      ExprPtr value = parseExpression(0, 0);
      expectId(kIdColon);
      return std::make_unique<LabelStatement>('C', std::move(value));
    }
    case kIdDefault:
      take();
      expectId(kIdColon);
      return std::make_unique<LabelStatement>('D', std::make_unique<TextNode>());
    case kIdBreak:
      return parseJump('B');
    case kIdContinue:
      return parseJump('C');
    case kIdReturn:
      return parseJump('R');
    case kIdGoto:
      return parseJump('G');
    // parseIf() takes the else that belongs to it, so one that arrives here has no if.
    case kIdElse:
      take();
      report(2350, 3411);
      return std::make_unique<TextNode>("else");
    case kIdSemicolon:
      take();
      return std::make_unique<EmptyStatement>();
    case kIdPragmaAsm:
      if (t.kind == kPragma) return std::make_unique<InlineAsmNode>(tokenText(take()));
      break;
    case kIdPragmaSegment:
      if (t.kind == kPragma) return std::make_unique<SegmentPragmaNode>(tokenText(take()));
      break;
    case kIdStaticAssert:
      return parseStaticAssertion();
    default:
      break;
  }
  return parseExpressionStatement(context);
}

NodePtr Parser::parseStaticAssertion() {
  take();
  reportLaterFeature(5410, 3438);
  auto node = std::make_unique<StaticAssertion>();
  expectId(kIdLeftParen);
  // Precedence 10 stops before a comma, which leaves the one in front of the message unread.
  node->condition = parseExpression(10, 0);
  // The message may be left out.
  if (accept(kIdComma)) {
    Token message = take();
    if (message.kind == kString) {
      node->message = tokenText(message);
      // String tokens arrive decoded with a zero byte at the end, which is not part of the
      // message.
      if (!node->message.empty()) node->message.pop_back();  // its terminating zero
    } else {
      reportExpected(3439, lexText(LexText::ExpectedString), false, message, true);
      giveBack(message);
    }
  }
  expectId(kIdRightParen);
  expectId(kIdSemicolon, 2);
  return node;
}

// A statement that is part of another one: a label there takes the
// statement after it along.
NodePtr Parser::parseSubStatement(uint32_t context) {
  // For "if (x) L: f();" the label and the call come back as one block, so the if governs both.
  // Several labels in a row nest by recursion. A label directly before '}' or the end of the file
  // stands alone in its block.
  NodePtr s = parseStatement(context);
  if (s && s->is(NodeKind::Label)) {
    auto block = std::make_unique<BlockNode>();
    block->items.push_back(std::move(s));
    if (!peekIs(kIdRightBrace) && peek().kind != kEndOfFile) block->items.push_back(parseSubStatement(context));
    return block;
  }
  return s;
}

NodePtr Parser::parseExpressionStatement(uint32_t context) {
  // A label shows only at its second token, so the name is taken, the colon looked for, and the
  // name given back if there is none. A typedef name is left out because it starts a declaration.
  const Token& first = peek();
  if (first.kind == kIdentifier && !isTypedefName(tokenText(first))) {
    Token name = take();
    if (peekIs(kIdColon)) {
      take();
      return std::make_unique<LabelStatement>(':', std::make_unique<IdentifierExpression>(tokenText(name)));
    }
    giveBack(name);
  }
  uint32_t c = kStatementLevel | kDeclarations | (context & (kNoControl | kMember));
  ExprPtr e = parseExpression(0, c);
  // Nothing could be parsed. The token is dropped so that the enclosing loop advances, except the
  // end of the file, which is put back for that loop to see.
  if (e->is(NodeKind::Text)) {
    Token bad = take();
    reportToken(2000, 3412, bad);
    if (bad.kind == kEndOfFile) giveBack(bad);
    return nullptr;
  }
  expectId(kIdSemicolon, 2);
  return e;
}

NodePtr Parser::parseIf() {
  take();
  auto s = std::make_unique<IfStatement>();
  expectId(kIdLeftParen);
  s->condition = parseExpression(0, 0);
  expectId(kIdRightParen);
  s->thenPart = parseSubStatement(0);
  // In nested ifs the inner call gets here first, so an else goes with the nearest if.
  if (accept(kIdElse)) s->elsePart = parseSubStatement(0);
  return s;
}

NodePtr Parser::parseWhile() {
  take();
  auto s = std::make_unique<LoopStatement>('W');
  // A while loop has no such clauses, but the node gets empty ones, as parseFor() gives an omitted
  // clause, so the members are not null.
  s->init = std::make_unique<TextNode>();
  s->step = std::make_unique<TextNode>();
  expectId(kIdLeftParen);
  s->condition = parseExpression(0, 0);
  expectId(kIdRightParen);
  s->body = parseSubStatement(0);
  return s;
}

NodePtr Parser::parseDo() {
  take();
  auto s = std::make_unique<LoopStatement>('D');
  s->init = std::make_unique<TextNode>();
  s->step = std::make_unique<TextNode>();
  s->body = parseSubStatement(0);
  newReportLine();
  // When the while is missing, an empty condition completes the node and the token found is left
  // for the next statement.
  if (!accept(kIdWhile)) {
    reportExpected(3413, "while", true, peek(), true);
    s->condition = std::make_unique<TextNode>();
    return s;
  }
  expectId(kIdLeftParen);
  s->condition = parseExpression(0, 0);
  expectId(kIdRightParen);
  // The ';' after the condition may be left out.
  accept(kIdSemicolon);
  return s;
}

NodePtr Parser::parseFor() {
  take();
  auto s = std::make_unique<LoopStatement>('F');
  // A declaration in the first clause lasts to the end of the loop.
  openTypedefScope();
  expectId(kIdLeftParen);
  auto part = [&](int32_t end, uint32_t context) -> ExprPtr {
    // "for (;;)" thus gets three empty TextNodes. A declaration in the first clause stops before
    // its ';', so the same expectId() serves both forms.
    if (peekIs(end)) return std::make_unique<TextNode>();
    return parseExpression(0, context);
  };
  s->init = part(kIdSemicolon, kDeclarations);
  expectId(kIdSemicolon);
  s->condition = part(kIdSemicolon, 0);
  expectId(kIdSemicolon);
  s->step = part(kIdRightParen, 0);
  expectId(kIdRightParen);
  s->body = parseSubStatement(0);
  closeTypedefScope();
  return s;
}

NodePtr Parser::parseSwitch() {
  take();
  auto s = std::make_unique<SwitchStatement>();
  expectId(kIdLeftParen);
  s->selector = parseExpression(0, 0);
  expectId(kIdRightParen);
  if (!peekIs(kIdLeftBrace)) {
    // Any statement may be the body ("switch (x) case 1: f();"); it is
    // generated as a block of that one statement. Only a missing body is
    // reported.
    auto body = std::make_unique<BlockNode>();
    // The brace or end of file is not consumed, because it belongs to the enclosing block.
    if (peekIs(kIdRightBrace) || peek().kind == kEndOfFile) report(2360, 3414);
    else if (NodePtr statement = parseSubStatement(0)) body->items.push_back(std::move(statement));
    s->body = std::move(body);
    return s;
  }
  s->body = parseBlock(0);
  return s;
}

// The code tells break (B), continue (C), return (R) and goto (G) apart. The first two always get
// an empty operand, so an expression after them fails at the expected semicolon.
NodePtr Parser::parseJump(char code) {
  take();
  ExprPtr e;
  if (code == 'R' && !peekIs(kIdSemicolon)) {
    e = parseExpression(0, 0);
  } else if (code == 'G' && !peekIs(kIdSemicolon)) {
    // Labels are not entered in identifiers_, and a goto may come before its label, so the check
    // for undefined names is turned off.
    e = parseExpression(0, kNoUndefinedCheck);
  } else {
    e = std::make_unique<TextNode>();
  }
  expectId(kIdSemicolon, 2);
  return std::make_unique<JumpStatement>(code, std::move(e));
}

// --- Expressions ---------------------------------------------------------------------------

ExprPtr Parser::parseExpression(int minPrecedence, uint32_t context) {
  // Reads an operand and the operators that bind tighter than minPrecedence. With 0 that takes in
  // the comma operator, with 10 everything down to assignment, with 150 only calls, subscripts,
  // postfix operators and member access.
  Nesting nesting(nesting_);
  const Token& first = peek();
  // Inside a declarator a typedef name is the name being declared again.
  bool redeclared = first.kind == kIdentifier && (context & kDeclaring) && !(context & kDeclarations);
  if (!redeclared && startsDeclaration(first)) {
    // A type where only an expression may stand is reported but still parsed as a declaration, so
    // that its tokens do not cause further messages one by one.
    if (!(context & (kDeclarations | kTypeRequired | kTypeName))) reportToken(2000, 3415, first);
    return parseDeclaration(minPrecedence, context);
  }
  if ((context & kTypeRequired) && !(context & kDeclaring)) {
    reportToken(2000, 3416, first);
  }
  ExprPtr left;
  if ((context & kBraces) && peekIs(kIdLeftBrace)) {
    left = parseInitializerList(false);
  } else {
    left = parsePrimary(context);
  }
  return parseOperators(std::move(left), minPrecedence, context, nesting);
}

ExprPtr Parser::parseOperators(ExprPtr left, int minPrecedence, uint32_t context, Nesting& nesting) {
  // The flags that carry over to operands. The others, such as kDeclarations, apply to the start
  // of the expression alone.
  uint32_t operandContext = context & (kDeclaring | kTypedefName | kNoUndefinedCheck);
  while (true) {
    bool progressed = false;
    // Postfix operators are tried again in each round, so in "p->a[1]" the subscript applies to
    // the finished "p->a".
    left = parsePostfix(std::move(left), context, minPrecedence, progressed);
    if (progressed) {
      nesting.add(1);
      continue;
    }
    const Token& t = peek();
    if (t.kind != kPunctuator) break;
    int32_t id = t.id;
    if (id == kIdQuestion) {
      // An operand of "||" is parsed with 40 and stops here, which makes "a || b ? c : d" test the
      // whole "a || b".
      if (minPrecedence > 30 || (context & kDeclaring)) break;
      take();
      auto c = std::make_unique<ConditionalExpression>();
      c->condition = std::move(left);
      c->thenPart = parseExpression(0, 0);
      expectId(kIdColon);
      // 29 lets another conditional (30) into the else part, so "a ? b : c ? d : e" nests to the
      // right, and keeps assignment (20) out.
      c->elsePart = parseExpression(29, 0);
      left = std::move(c);
      nesting.add(1);
      continue;
    }
    Operator o = operatorOf(id);
    // Equal precedence ends the operand: in "a - b - c" the right side of the first '-' is parsed
    // with 120 and stops at the second, giving (a - b) - c. An assignment passes 19 instead of 20,
    // so "a = b = c" becomes a = (b = c).
    if (!o.infix || o.infix <= minPrecedence) break;
    bool assignment = id >= punct::Assign && id <= punct::ShiftRightAssign;
    if (context & kDeclaring) {
      // In a declarator only '=' (an initializer) continues it; ',' and
      // anything else end it.
      if (id != kIdAssign) break;
      // Parameters and type names take no initializer. The '=' is reported and skipped, and the
      // declarator read so far is kept.
      if (context & kNoAssign) {
        Token bad = take();
        reportToken(2000, 3417, bad);
        continue;
      }
    }
    if (id == kIdColon) break;
    Token op = take();
    ExprPtr right;
    if (id == kIdDot || id == kIdArrow) {
      // A member name is a single primary and is not looked up among the known identifiers.
      right = parsePrimary(kNoUndefinedCheck);
    } else {
      // An initializer uses names rather than declaring them, so the declaring flags are removed:
      // in "int a = b" only a is declared. Braces are allowed in this place alone, right after a
      // declarator's '='.
      uint32_t rightContext = operandContext & ~(kDeclaring | kTypedefName);
      if (assignment && (context & kDeclaring)) rightContext |= kBraces;
      right = parseExpression(o.rightToLeft ? o.infix - 1 : o.infix, rightContext);
    }
    // The missing operand is reported, but the node is still built around its TextNode.
    if (right->is(NodeKind::Text)) report(2190, 3418, punctuatorText(id), right->displayName());
    left = std::make_unique<InfixExpression>(id, std::move(left), std::move(right));
    nesting.add(1);
  }
  return left;
}

// Applies at most one postfix operator. progressed tells the caller whether a token was consumed,
// which the returned node alone would not show.
ExprPtr Parser::parsePostfix(ExprPtr left, uint32_t context, int minPrecedence, bool& progressed) {
  progressed = false;
  const Token& t = peek();
  if (t.kind != kPunctuator) return left;
  int32_t id = t.id;
  Operator o = operatorOf(id);
  if (!o.postfix || o.postfix <= minPrecedence) return left;
  bool declaring = context & kDeclaring;
  // "++" and "--" have no meaning in a declarator and are left to the caller.
  if (declaring && id != kIdLeftParen && id != kIdLeftBracket) return left;
  take();
  progressed = true;
  if (id == kIdLeftParen) {
    auto call = std::make_unique<CallExpression>();
    call->operand = std::move(left);
    uint32_t argumentContext = declaring ? (kDeclarations | kEllipsis | kDeclaring | kParameter) : 0;
    // Parameter names are declared in a scope of their own, so that they hide typedef names only
    // inside the list.
    if (declaring) openTypedefScope();
    parseArguments(call->arguments, argumentContext);
    if (declaring) {
      // Saved before the scope closes, and only for a list directly after a name. In "int (*g(int
      // a))(int b)" the list with a is kept for the body of g; the later list with b has no plain
      // name before it and does not replace it.
      if (call->operand->is(NodeKind::Identifier)) parameterScope_ = typedefScopes_.back();
      closeTypedefScope();
    }
    expectId(kIdRightParen);
    return call;
  }
  if (id == kIdLeftBracket) {
    auto subscript = std::make_unique<SubscriptExpression>();
    subscript->operand = std::move(left);
    // Only a parameter may carry qualifiers inside its brackets, as in "int a[const 4]".
    if (context & kParameter) subscript->qualifiers = parseArrayParameterQualifiers();
    if (peekIs(kIdRightBracket)) subscript->index = std::make_unique<TextNode>();
    else subscript->index = parseExpression(0, 0);
    expectId(kIdRightBracket);
    return subscript;
  }
  // Only "++" and "--" are left at this point.
  auto unary = std::make_unique<UnaryExpression>(id, true);
  unary->operand = std::move(left);
  return unary;
}

// Takes one token and builds the operand that begins with it. If none can, the token is given back
// and a TextNode with its display text returned, so the caller both recognises the failure and
// still finds the token to report.
ExprPtr Parser::parsePrimary(uint32_t context) {
  Token t = take();
  switch (t.kind) {
    case kIdentifier:
      return parseIdentifier(t, context);
    case kNumber:
      return std::make_unique<ConstantExpression>(tokenText(t), ConstantKind::Number);
    case kCharacter:
      return std::make_unique<ConstantExpression>(tokenText(t), ConstantKind::Character);
    case kWideCharacter:
      return std::make_unique<ConstantExpression>(tokenText(t), ConstantKind::WideCharacter);
    case kString:
    case kWideString:
      return std::make_unique<StringExpression>(sourceText(t), tokenText(t), t.kind == kWideString);
    case kKeyword:
      if (t.id == kIdSizeof) {
        if (context & kDeclaring) break;
        return parseSizeof(context);
      }
      break;
    case kPunctuator:
      // "..." is an operand only within a parameter list; elsewhere it ends as an unparsable
      // token.
      if (t.id == kIdEllipsis && (context & kEllipsis)) return std::make_unique<EllipsisExpression>();
      if (operatorOf(t.id).prefix) return parsePrefix(t, context);
      break;
    default:
      break;
  }
  giveBack(t);
  return std::make_unique<TextNode>(std::string(tokenDisplayText(t)));
}

ExprPtr Parser::parseIdentifier(const Token& t, uint32_t context) {
  std::string name = tokenText(t);
  if (context & kDeclaring) {
    // The name is known as soon as it is read, before its initializer and the declarators after
    // it, so "int n = 4, m = n;" finds n.
    declareName(name, context);
  } else if (!(context & kNoUndefinedCheck) && !identifiers_.count(name)) {
    int32_t next = peekId();
    // A name before '(' may be a function used without a declaration, so it is not reported here,
    // nor is one before ':'.
    if (next != kIdLeftParen && next != kIdColon) {
      report(2130, 3419, name);
      // From now on the name counts as known, so it is reported once and not at each use.
      identifiers_.insert(name);
    }
  }
  return std::make_unique<IdentifierExpression>(name);
}

ExprPtr Parser::parsePrefix(const Token& t, uint32_t context) {
  bool declaring = context & kDeclaring;
  int32_t id = t.id;
  if (id == kIdLeftParen) return parseParenthesized(context);
  // Only '*' and '&' can lead a declarator. Another operator is reported, but its operand is read
  // all the same.
  if (declaring && id != kIdStar && id != kIdAmpersand) {
    reportToken(2000, 3420, t);
  }
  // The operand is parsed with 150, and the postfix operators at 160 bind tighter: "*a[3]" becomes
  // the star applied to the subscript, as the C declarator rules require.
  auto unary = std::make_unique<UnaryExpression>(id, false);
  if (id == kIdStar) unary->qualifiers = parsePointerQualifiers();
  // A prefix operator takes any unary expression as its operand: a prefix
  // operator of lower precedence, such as sizeof or '!', included.
  unary->operand = parseExpression(operatorOf(id).prefix, context & (kDeclaring | kTypedefName | kNoUndefinedCheck));
  return unary;
}

ExprPtr Parser::parseParenthesized(uint32_t context) {
  // The opening parenthesis is already taken, and each path consumes the closing one. Grouping
  // leaves no node behind: the inner expression is returned as it is, already bound together by
  // its place in the tree.
  bool declaring = context & kDeclaring;
  const Token& next = peek();
  if (declaring) {
    // Qualifiers before a '*': "(far *fp)" points to a far object.
    if (next.kind == kKeyword && isQualifierKeyword(next.id)) {
      uint16_t qualifiers = parsePointerQualifiers();
      ExprPtr inner = parseExpression(0, context & (kDeclaring | kTypedefName | kNoAssign));
      expectId(kIdRightParen);
      // Qualifiers written before the star are kept in targetQualifiers, apart from those after
      // it, which describe the pointer itself and go into qualifiers.
      if (inner->is(NodeKind::Unary) && inner->operatorId() == punct::Star)
        as<UnaryExpression>(inner.get())->targetQualifiers |= qualifiers;
      return inner;
    }
    // An abstract function declarator: "(int)" or "()".
    if (startsTypeName(next) || (next.kind == kPunctuator && next.id == kIdRightParen)) {
      auto call = std::make_unique<CallExpression>();
      // No name precedes the parameter list, so an empty TextNode takes the place of the
      // function's name.
      call->operand = std::make_unique<TextNode>();
      openTypedefScope();
      parseArguments(call->arguments, kDeclarations | kEllipsis | kDeclaring | kParameter);
      closeTypedefScope();
      expectId(kIdRightParen);
      return call;
    }
    ExprPtr inner = parseExpression(0, context & (kDeclaring | kTypedefName | kNoAssign));
    expectId(kIdRightParen);
    return inner;
  }
  if (startsTypeName(next)) {
    std::unique_ptr<Declaration> type = parseTypeName();
    // "(T){" starts a compound literal, not a cast. It is returned like any primary, so a
    // subscript or member access may follow it.
    if (peekIs(kIdLeftBrace)) return parseCompoundLiteral(std::move(type));
    auto cast = std::make_unique<CastExpression>();
    cast->type = std::move(type);
    // Precedence 150 gives the cast what binds tighter only: "(int)a[1]" converts a[1], while
    // "(int)a + b" converts just a.
    cast->operand = parseExpression(150, context & kNoUndefinedCheck);
    return cast;
  }
  ExprPtr inner = parseExpression(0, context & kNoUndefinedCheck);
  expectId(kIdRightParen);
  return inner;
}

ExprPtr Parser::parseSizeof(uint32_t context) {
  auto unary = std::make_unique<UnaryExpression>(kIdSizeof, false);
  const Token& next = peek();
  if (next.kind == kPunctuator && next.id == kIdLeftParen) {
    // The parenthesis must be taken to see whether a type follows it. If not, it is given back and
    // belongs to an ordinary operand, so "sizeof (a)[1]" measures a[1].
    Token paren = take();
    if (startsTypeName(peek())) {
      // A name declared here is reported (and ignored) later.
      std::unique_ptr<Declaration> type = parseDeclaration(0, kTypeName);
      expectId(kIdRightParen);
      if (peekIs(kIdLeftBrace)) {
        // sizeof (T){ ... }: the size of a compound literal's expression.
        Nesting nesting(nesting_);
        unary->operand = parseOperators(parseCompoundLiteral(std::move(type)), 140, context & kNoUndefinedCheck, nesting);
        return unary;
      }
      // The operand ends at the parenthesis: in "sizeof(int) * n" the star is left over as a
      // multiplication.
      unary->operand = std::move(type);
      return unary;
    }
    giveBack(paren);
  }
  unary->operand = parseExpression(140, context & kNoUndefinedCheck);
  return unary;
}

std::unique_ptr<Declaration> Parser::parseTypeName() {
  std::unique_ptr<Declaration> type = parseDeclaration(0, kTypeName);
  // Type names are parsed as declarations, which accept a name. One found here is reported, and
  // the type is used regardless.
  if (const std::string* name = type->declaredName()) report(2000, 3421, *name);
  expectId(kIdRightParen);
  return type;
}

ExprPtr Parser::parseCompoundLiteral(std::unique_ptr<Declaration> type) {
  reportLaterFeature(5350, 3443);
  auto literal = std::make_unique<CompoundLiteral>();
  literal->type = std::move(type);
  // The next token must be '{', because parseInitializerList() drops its first token without
  // testing it.
  literal->list = parseInitializerList(false);
  return literal;
}

uint16_t Parser::parseArrayParameterQualifiers() {
  uint16_t bits = 0;
  // static leaves no bit behind, so bits alone could not tell whether anything stood in the
  // brackets.
  bool any = false;
  while (true) {
    const Token& t = peek();
    if (t.kind != kKeyword || !(isQualifierKeyword(t.id) || t.id == kIdStatic)) break;
    Token q = take();
    any = true;
    // "static" promises at least as many elements; nothing depends on it.
    if (q.id != kIdStatic) addQualifier(bits, q, qualifierBit(q.id));
  }
  if (any) reportLaterFeature(5440, 3444);
  return bits;
}

uint16_t Parser::parsePointerQualifiers() {
  uint16_t bits = 0;
  while (true) {
    const Token& t = peek();
    if (t.kind != kKeyword || !isQualifierKeyword(t.id)) break;
    Token q = take();
    addQualifier(bits, q, qualifierBit(q.id));
  }
  // Checked once after the loop, so that the order of the two words does not matter and the
  // conflict is reported a single time.
  if ((bits & specifier::Far) && (bits & specifier::Near)) report(2960, 3422);
  return bits;
}

void Parser::addQualifier(uint16_t& bits, const Token& token, uint16_t bit) {
  // "__restrict" has the same id, so only the spelling shows whether the later standard's own word
  // was used.
  if (bit == specifier::Restrict && token.text == "restrict") reportLaterFeature(5380, 3437);
  uint16_t conventions = kCallingConventionBits | kExplicitConventionBits;
  // True when two different conventions meet and at least one is _fastcall or _cdecl. "_fastcall
  // _cdecl" is mixed; "_fastcall _fastcall" is not and falls through to the repetition message;
  // "_syscall _stdcall" contains neither and is handled below.
  bool mixed = (bits & conventions) && (bit & conventions) && ((bits | bit) & kExplicitConventionBits) &&
               (bits & conventions) != bit;
  if (mixed) {
    report(2965, 3446, conventionWord(bits & conventions), conventionWord(bit));
    // The convention given first stays in force.
    return;
  }
  if (bit & kCallingConventionBits) {
    if (bits & kCallingConventionBits) reportToken(5160, 3423, token);
  } else if (bits & bit) {
    reportToken(5160, 3424, token);
  }
  bits |= bit;
}

// --- Declarations ---------------------------------------------------------------------------

std::unique_ptr<Declaration> Parser::parseDeclaration(int minPrecedence, uint32_t context) {
  // Stops after the last declarator. The ';' or ')' that follows is the caller's to expect, which
  // lets parameters, members, type names and statements share this. The specifiers go first
  // because a typedef among them changes how the declarators record their names.
  auto decl = std::make_unique<Declaration>();
  parseSpecifiers(*decl, context);
  decl->declarator = parseDeclarators(*decl, minPrecedence, context);
  return decl;
}

// Accepts the words in any order and stops at the first token that cannot belong to them, which is
// left for the declarator.
void Parser::parseSpecifiers(Declaration& decl, uint32_t context) {
  bool storageAllowed = !(context & (kTypeName | kMember));
  while (true) {
    const Token& t = peek();
    if (t.kind == kKeyword && isStorageKeyword(t.id)) {
      Token s = take();
      uint16_t bit = storageBit(s.id);
      // Type names and members take no storage class, parameters only register. The word is
      // reported and otherwise ignored.
      if (!storageAllowed || ((context & (kParameter | kOldStyleParameters)) && bit != specifier::Register)) {
        report(2210, 3425);
        continue;
      }
      if (decl.storage) {
        addDetailText(Detail::StorageClassConflict);
        report(2220, 3426);
      }
      // With two storage classes, the later one replaces the earlier.
      decl.storage = bit;
      continue;
    }
    if (t.kind == kKeyword && isQualifierKeyword(t.id)) {
      Token q = take();
      addQualifier(decl.qualifiers, q, qualifierBit(q.id));
      if ((decl.qualifiers & specifier::Far) && (decl.qualifiers & specifier::Near)) report(2960, 3427);
      continue;
    }
    if (t.kind == kKeyword && t.id == kIdInline) {
      Token w = take();
      if (w.text == "inline") reportLaterFeature(5370, 3435);
      decl.isInline = true;
      continue;
    }
    if (t.kind == kKeyword && isTypeKeyword(t.id)) {
      // After a typedef name the type is complete, so a further type word ends the specifiers.
      if (decl.specifiers & specifier::TypedefName) break;
      Token w = take();
      uint16_t bit = typeBit(w.id);
      if (bit == specifier::Bool) reportLaterFeature(5360, 3436);
      // The second long adds LongLong beside the Long already set. On a third, LongLong is
      // present, so the bit stays Long and is reported as a repetition.
      if (bit == specifier::Long && (decl.specifiers & specifier::Long) && !(decl.specifiers & specifier::LongLong)) {
        reportLaterFeature(5480, 3445);
        bit = specifier::LongLong;
      }
      if (decl.specifiers & bit) reportToken(5150, 3428, w);
      decl.specifiers |= bit;
      if (bit & specifier::TagMask) parseTagSpecifier(decl, w.id);
      continue;
    }
    // An identifier is a typedef name only while no type word has been seen. After "typedef int
    // T;" the specifiers of "unsigned T;" end before T, which is then declared anew.
    if (t.kind == kIdentifier && !(decl.specifiers & (kBaseWords | kBasicTypeWords)) &&
        isTypedefName(tokenText(t))) {
      Token name = take();
      decl.specifiers |= specifier::TypedefName;
      decl.typedefName = tokenText(name);
      continue;
    }
    break;
  }
}

void Parser::parseTagSpecifier(Declaration& decl, int32_t keyword) {
  const Token& t = peek();
  if (t.kind == kIdentifier) decl.tagName = tokenText(take());
  // Without a brace this only refers to a tag, and tagBody stays null.
  if (!peekIs(kIdLeftBrace)) return;
  if (keyword == kIdEnum) {
    decl.tagBody = parseInitializerList(true);
    return;
  }
  // Members: a block of declarations without control statements.
  auto body = std::make_unique<BlockNode>();
  take();
  parseItemsToBrace(*body, 3429, [&]() -> NodePtr {
    if (accept(kIdSemicolon)) return nullptr;
    if (startsDeclaration(peek())) {
      std::unique_ptr<Declaration> member = parseDeclaration(0, kDeclarations | kMember);
      expectId(kIdSemicolon, 2);
      return member;
    }
    // What starts no declaration goes through the statement parser, where kNoControl has blocks
    // and control statements reported.
    return parseStatement(kNoControl | kMember);
  });
  decl.tagBody = std::move(body);
}

ExprPtr Parser::parseDeclarators(Declaration& decl, int minPrecedence, uint32_t context) {
  // Parameters and type names have one declarator and no initializer.
  uint32_t single = context & (kParameter | kTypeName);
  uint32_t declaring = kDeclaring | single;
  // Has parseIdentifier() enter the names as types, so the next declaration can already use them.
  if (decl.storage == specifier::Typedef) declaring |= kTypedefName;
  if (single) declaring |= kNoAssign;
  bool member = context & kMember;
  Nesting nesting(nesting_);
  ExprPtr list;
  while (true) {
    ExprPtr d;
    const Token& t = peek();
    // A declarator may be absent, as in "struct S;", "(int)" or an unnamed bit-field. An empty
    // TextNode then takes its place.
    bool empty = t.kind == kPunctuator &&
                 (t.id == kIdSemicolon || t.id == kIdComma || t.id == kIdRightParen || t.id == kIdColon ||
                  t.id == kIdLeftBrace || t.id == kIdRightBrace);
    if (empty || t.kind == kEndOfFile) d = std::make_unique<TextNode>();
    else d = parseExpression(10, declaring);
    // In a member declaration the colon introduces a bit-field width. The pair becomes an infix
    // node with the colon as its operator.
    if (member && peekIs(kIdColon)) {
      take();
      ExprPtr width = parseExpression(10, 0);
      d = std::make_unique<InfixExpression>(punct::Colon, std::move(d), std::move(width));
    }
    // Declarators form a chain leaning to the left: "a, b, c" is ((a, b), c), one level deeper for
    // each comma.
    if (list) nesting.add(1);
    list = list ? std::make_unique<InfixExpression>(punct::Comma, std::move(list), std::move(d)) : std::move(d);
    // A declaration at precedence 10 (an argument) stops before a comma.
    if (minPrecedence >= 10 || single || !peekIs(kIdComma)) break;
    take();
  }
  return list;
}

ExprPtr Parser::parseInitializerList(bool enumerators) {
  Nesting nesting(nesting_);
  auto list = std::make_unique<InitializerList>();
  // The brace is dropped unchecked; callers have looked at it already.
  take();  // '{'
  while (true) {
    const Token& t = peek();
    if (t.kind == kEndOfFile) {
      report(2080, 3430);
      break;
    }
    if (t.kind == kPunctuator && t.id == kIdRightBrace) {
      take();
      break;
    }
    ExprPtr item;
    if (enumerators) {
      if (t.kind == kPunctuator && t.id == kIdLeftBrace) {
        Token bad = take();
        reportToken(2000, 3431, bad);
        continue;
      }
      if (t.kind == kIdentifier) {
        Token name = take();
        // Declared before its value is parsed and before the next enumerator, so "enum { A, B = A
        // + 1 }" finds A.
        declareName(tokenText(name), 0);
        item = std::make_unique<IdentifierExpression>(tokenText(name));
        if (accept(kIdAssign)) item = std::make_unique<InfixExpression>(punct::Assign, std::move(item),
                                                                          parseExpression(10, 0));
      } else {
        item = parseExpression(10, 0);
      }
    } else if (t.kind == kPunctuator && t.id == kIdLeftBrace) {
      item = parseInitializerList(false);
    } else if (t.kind == kPunctuator && (t.id == kIdLeftBracket || t.id == kIdDot)) {
      item = parseDesignation();
    } else {
      item = parseExpression(10, 0);
    }
    // The token that began no item is dropped to keep the loop moving. The end of the file is put
    // back for the enclosing parser.
    if (item->is(NodeKind::Text)) {
      Token bad = take();
      reportToken(2000, 3432, bad);
      if (bad.kind == kEndOfFile) {
        giveBack(bad);
        break;
      }
      continue;
    }
    list->items.push_back(std::move(item));
    // Items are separated by ','; one after the last item is allowed.
    if (accept(kIdComma)) continue;
    // Neither ',' nor '}' follows. The mismatch goes to expectId(), and the loop then reads on
    // until it meets the closing brace or the end of the file.
    if (!peekIs(kIdRightBrace)) expectId(kIdRightBrace);
  }
  return list;
}

ExprPtr Parser::parseDesignation() {
  reportLaterFeature(5340, 3440);
  auto item = std::make_unique<DesignatedInitializer>();
  // Collects a path of designators: "[2].x = 5" gives an index, then a member, and the value 5
  // after the loop.
  while (true) {
    Designator d;
    if (accept(kIdLeftBracket)) {
      d.index = parseExpression(0, 0);
      expectId(kIdRightBracket);
    } else if (accept(kIdDot)) {
      const Token& name = peek();
      if (name.kind != kIdentifier) {
        reportToken(2000, 3441, name);
        break;
      }
      d.member = tokenText(take());
    } else {
      break;
    }
    item->designators.push_back(std::move(d));
  }
  expectId(kIdAssign);
  if (peekIs(kIdLeftBrace)) item->value = parseInitializerList(false);
  else item->value = parseExpression(10, 0);
  if (item->value->is(NodeKind::Text)) {
    // A missing value: the ',' or '}' after it still belongs to the list.
    const Token& bad = peek();
    reportToken(2000, 3442, bad);
    // Any other token is dropped, so that the list does not stumble over it again.
    if (bad.kind != kEndOfFile && !peekIs(kIdComma) && !peekIs(kIdRightBrace)) take();
  }
  return item;
}

// Serves calls and parameter lists alike; the context makes the difference. The closing
// parenthesis is left to the caller, and an empty list adds nothing.
void Parser::parseArguments(std::vector<ExprPtr>& arguments, uint32_t context) {
  if (peekIs(kIdRightParen)) return;
  while (true) {
    ExprPtr item = parseExpression(10, context);
    if (item->is(NodeKind::Text)) {
      Token bad = take();
      reportToken(2000, 3433, bad);
      // In "f(a,)" the ')' is found where an argument should be. It is reported but put back,
      // because the caller still expects it.
      if (bad.kind == kEndOfFile || (bad.kind == kPunctuator && bad.id == kIdRightParen)) {
        giveBack(bad);
        return;
      }
    } else {
      arguments.push_back(std::move(item));
    }
    if (!accept(kIdComma)) return;
  }
}

std::unique_ptr<BlockNode> parseTranslationUnit(Preprocessor& preprocessor) {
  // Each unit gets a new parser, and with it a fresh file scope and set of known names.
  Parser parser(preprocessor);
  return parser.parseTranslationUnit();
}

}  // namespace kcc
