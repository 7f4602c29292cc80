#include "kcc/parse/syntax.h"

#include <unordered_set>

#include "kcc/parse/context.h"
#include "kcc/lex/word_tables.h"
#include "kcc/parse/text_lookup.h"
#include "parseTextTable.h"

namespace kcc {

namespace {

const char* text(std::string_view key) { return lookupText(texts::parseTextTable, texts::parseTextTable_count, key); }

// The shared copy of a file name; consecutive nodes mostly name the same
// file, so the last one is checked first.
const std::string* sharedFileName(const std::string& name) {
  static auto* names = new std::unordered_set<std::string>;  // never destroyed
  static const std::string* last = nullptr;
  if (!last || *last != name) last = &*names->insert(name).first;
  return last;
}

}  // namespace

// Punctuators are tried before keywords. The result is used as a C string, so it relies on table
// texts being zero-terminated.
const char* punctuatorText(int id) {
  std::string_view t = punctuatorTable().textOf(id);
  if (t.empty()) t = keywordTable().textOf(id);
  return t.empty() ? "?" : t.data();
}

SyntaxNode::SyntaxNode() : file(sharedFileName(sourcePosition().file)), line(sourcePosition().line) {}

std::string FunctionDefinition::displayName() const { return text("functionDefinition"); }
std::string Declaration::displayName() const { return text("declaration"); }
std::string CastExpression::displayName() const { return text("cast"); }
std::string InitializerList::displayName() const { return text("initializerList"); }
std::string BlockNode::displayName() const { return text("block"); }
std::string LabelStatement::displayName() const { return text("label"); }
std::string EmptyStatement::displayName() const { return text("emptyStatement"); }
std::string DesignatedInitializer::displayName() const { return text("designation"); }
std::string CompoundLiteral::displayName() const { return text("compoundLiteral"); }
std::string StaticAssertion::displayName() const { return "_Static_assert"; }

const std::string* Declaration::declaredName() const { return declarator ? declarator->declaredName() : nullptr; }

// An initialized declarator or a bit-field declares the name on its left side.
const std::string* InfixExpression::declaredName() const {
  // For "*p = 3" the '=' asks its left side, the '*' passes the question to its operand, and p
  // answers.
  return (op == punct::Assign || op == punct::Colon) && left ? left->declaredName() : nullptr;
}

}  // namespace kcc
