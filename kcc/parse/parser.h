#pragma once
// The parser: reads the preprocessor's tokens and builds the syntax tree of
// the whole source file. It is purely syntactic; it keeps a scoped table of
// typedef names (to tell type names from other identifiers) and a table of
// declared identifiers (to report undefined ones early).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kcc/lex/token.h"
#include "kcc/parse/syntax.h"

namespace kcc {

class Preprocessor;

class Parser {
 public:
  explicit Parser(Preprocessor& preprocessor);

  // The file-level block: Declarations, FunctionDefinitions and
  // SegmentPragmaNodes in source order.
  std::unique_ptr<BlockNode> parseTranslationUnit();

 private:
  // Parsing contexts (a set of flags).
  enum Context : uint32_t {
    kDeclarations = 0x1,    // a declaration may stand here
    kTypeRequired = 0x2,    // a type name must stand here
    kBraces = 0x4,          // an initializer list may stand here
    kNoAssign = 0x8,        // '=' is not allowed
    kDeclaring = 0x10,      // identifiers met are being declared
    kTypedefName = 0x20,    // ... as typedef names
    kNoUndefinedCheck = 0x40,
    kEllipsis = 0x80,       // '...' allowed
    kTypeName = 0x100,      // a cast or sizeof type
    kStatementLevel = 0x200,
    kNoControl = 0x400,     // structure body: no control statements
    kMember = 0x800,        // structure member: bit-field widths
    kParameter = 0x1000,    // a parameter declaration
    kOldStyleParameters = 0x2000,  // old-style parameter declarations: storage
                                   // as for parameters, several declarators
  };

  // Tokens. The token read ahead stays readable through the reference that
  // peek() or take() gave until the next peek() or take().
  const Token& take();
  void giveBack(const Token& token);
  const Token& peek();
  int32_t peekId();
  bool peekIs(int32_t id) { return peekId() == id; }
  bool accept(int32_t id);
  void expectId(int32_t id, int strictness = 1);

  // Names.
  bool isTypedefName(const std::string& name) const;
  bool startsDeclaration(const Token& token) const;
  bool startsTypeName(const Token& token) const;
  void declareName(const std::string& name, uint32_t context);
  void openTypedefScope();
  void closeTypedefScope();

  // Statements.
  NodePtr parseExternal();
  std::unique_ptr<BlockNode> parseBlock(uint32_t context);
  // The items of a block whose '{' has been read, up to its '}'; the end of
  // the file reports 2080.
  void parseItemsToBrace(BlockNode& block, int endOfFileSubCode, const std::function<NodePtr()>& parseItem);
  NodePtr parseStatement(uint32_t context);
  NodePtr parseSubStatement(uint32_t context);
  NodePtr parseIf();
  NodePtr parseWhile();
  NodePtr parseDo();
  NodePtr parseFor();
  NodePtr parseSwitch();
  NodePtr parseJump(char code);
  NodePtr parseExpressionStatement(uint32_t context);
  NodePtr parseStaticAssertion();
  void parseOldStyleDeclarations(FunctionDefinition& def);

  // Expressions and declarations.
  class Nesting;
  ExprPtr parseExpression(int minPrecedence, uint32_t context);
  // The postfix, infix and conditional operators that follow `left`.
  ExprPtr parseOperators(ExprPtr left, int minPrecedence, uint32_t context, Nesting& nesting);
  ExprPtr parsePrimary(uint32_t context);
  ExprPtr parsePrefix(const Token& token, uint32_t context);
  ExprPtr parseParenthesized(uint32_t context);
  ExprPtr parseIdentifier(const Token& token, uint32_t context);
  ExprPtr parseSizeof(uint32_t context);
  ExprPtr parsePostfix(ExprPtr left, uint32_t context, int minPrecedence, bool& progressed);
  std::unique_ptr<Declaration> parseDeclaration(int minPrecedence, uint32_t context);
  void parseSpecifiers(Declaration& decl, uint32_t context);
  void parseTagSpecifier(Declaration& decl, int32_t keyword);
  ExprPtr parseDeclarators(Declaration& decl, int minPrecedence, uint32_t context);
  ExprPtr parseInitializerList(bool enumerators);
  ExprPtr parseDesignation();
  // A type name and the ')' after it (casts, sizeof, compound literals).
  std::unique_ptr<Declaration> parseTypeName();
  ExprPtr parseCompoundLiteral(std::unique_ptr<Declaration> type);
  uint16_t parseArrayParameterQualifiers();
  void parseArguments(std::vector<ExprPtr>& arguments, uint32_t context);
  uint16_t parsePointerQualifiers();
  void addQualifier(uint16_t& bits, const Token& token, uint16_t bit);

  // The depth of the tree under construction: nested statements,
  // expressions and initializer lists, and the operators applied in turn to
  // one operand (`a+b+c` is as deep as `a+(b+(c))`). Later phases walk the
  // tree recursively, so past kMaxNesting the run stops with a fatal message
  // instead of running out of stack.
  static constexpr int kMaxNesting = 2000;
  int nesting_ = 0;

  Preprocessor& pp_;
  Token ahead_;             // the token read last
  bool haveAhead_ = false;  // ... and not yet taken
  // Typedef-name scopes: each entry maps a name to whether it is a typedef
  // name there (an ordinary declaration in an inner scope hides one).
  std::vector<std::unordered_map<std::string, bool>> typedefScopes_;
  std::unordered_set<std::string> identifiers_;
  // The typedef-name entries of the parameter list of the last function
  // declarator met: a parameter hides a typedef name in the whole body.
  std::unordered_map<std::string, bool> parameterScope_;
};

// Parses the whole source opened in the preprocessor.
std::unique_ptr<BlockNode> parseTranslationUnit(Preprocessor& preprocessor);

}  // namespace kcc
