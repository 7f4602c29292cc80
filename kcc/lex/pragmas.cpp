// #pragma: segment, asm, option, echo; every other pragma is dropped.
#include <cstdio>

#include <algorithm>

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "kcc/lex/input_source.h"
#include "kcc/lex/lex_texts.h"
#include "kcc/lex/literals.h"
#include "kcc/lex/macro.h"
#include "kcc/lex/preprocessor.h"
#include "platform/message_output.h"
#include "platform/sjis.h"

namespace kcc {

namespace {

enum : int { kSubSegment = 700, kSubMacroName, kSubMacroNameEnd, kSubOperatorString, kSubOperator };

}  // namespace

void Preprocessor::pragmaDirective(Token& token) {
  Token t;
  std::string lineText = "#pragma";  // the line as written, for output mode
  directiveRaw(t);
  while (isBlank(t)) {
    lineText += sourceText(t);
    directiveRaw(t);
  }
  if (t.kind != kIdentifier) {
    dropRestOfLine(t);
    token = std::move(t);
    return;
  }
  std::string_view name = t.text.view();
  // (The text of a _Pragma has no blank before the pragma's name.)
  if (lineText.size() == 7) lineText += ' ';
  lineText += sourceText(t);

  if (name == "segment" || name == "asm") {
    bool isAsm = name == "asm";
    std::string text;
    if (isAsm) {
      // The rest of the line exactly as written.
      directiveRaw(t);
      while (!isLineEnd(t)) {
        text += sourceText(t);
        directiveRaw(t);
      }
      lineText += text;
    } else {
      // An identifier, ",", and the identifier after it (either may be left
      // out at the line end).
      auto nextPiece = [&]() {
        do {
          directiveRaw(t);
          lineText += sourceText(t);
        } while (isBlank(t));
      };
      nextPiece();
      if (t.kind == kIdentifier) {
        text += t.text.view();
        nextPiece();
        if (t.kind == kPunctuator && t.id == kIdComma) {
          text += ',';
          nextPiece();
          if (t.kind == kIdentifier) {
            text += t.text.view();
            nextPiece();
          }
        }
      }
      if (!isLineEnd(t)) {
        reportToken(2000, kSubSegment, t);
        while (!isLineEnd(t)) {
          directiveRaw(t);
          lineText += sourceText(t);
        }
      }
      if (t.kind == kLineEnd && !lineText.empty() && lineText.back() == '\n') lineText.pop_back();
    }
    pragmaToken_.kind = kPragma;
    pragmaToken_.id = isAsm ? kIdPragmaAsm : kIdPragmaSegment;
    // Output mode passes the line through as it was written.
    pragmaToken_.text.assign(mode_ == kCompile ? std::string_view(text) : std::string_view(lineText));
    havePragma_ = true;
    token = std::move(t);
    return;
  }

  if (name == "option") {
    // Runs of tokens between whitespace, macros expanded, each applied as
    // an option.
    Scope scope;
    scope.passMask = kWhitespace;
    scope.boundary = directiveSource_;
    scope.directiveLine = true;
    scope.directives = false;
    std::vector<std::string> words(1);
    while (true) {
      produce(t, scope);
      if (isLineEnd(t)) break;
      if (t.kind == kWhitespace) {
        if (!words.back().empty()) words.emplace_back();
        continue;
      }
      words.back() += sourceText(t);
    }
    token = std::move(t);
    for (const std::string& w : words) {
      if (!w.empty()) applyOption(w, OptionOrigin::Pragma);
    }
    return;
  }

  if (name == "once") {
    pragmaOnce();
    dropRestOfLine(t);
    token = std::move(t);
    return;
  }

  if (name == "push_macro" || name == "pop_macro") {
    bool push = name == "push_macro";
    std::string macroName;
    if (readPragmaMacroName(t, macroName)) {
      if (push) pushMacro(macroName);
      else popMacro(macroName);
    }
    dropRestOfLine(t);
    token = std::move(t);
    return;
  }

  if (name == "echo") {
    // The rest of the line, macros expanded, whitespace and comments kept,
    // to standard output; a whitespace token right after "echo" is left out.
    Scope scope;
    scope.passMask = kWhitespace | kComment;
    scope.boundary = directiveSource_;
    scope.directiveLine = true;
    scope.directives = false;
    std::string text;
    bool first = true;
    while (true) {
      produce(t, scope);
      if (isLineEnd(t)) break;
      if (!(first && t.kind == kWhitespace)) text += sourceText(t);
      first = false;
    }
    text += '\n';
    platform::writeMessage(text);
    std::fflush(platform::messageStream());
    token = std::move(t);
    return;
  }

  dropRestOfLine(t);
  token = std::move(t);
}

}  // namespace kcc

namespace kcc {

// --- #pragma once ----------------------------------------------------------

void Preprocessor::pragmaOnce() {
  FileSource* file = currentFile();
  if (!file) return;
  if (std::optional<platform::FileIdentity> id = platform::identityOf(file->path())) onceFiles_.push_back(*id);
}

bool Preprocessor::includedOnce(const std::string& path) const {
  std::optional<platform::FileIdentity> id = platform::identityOf(path);
  return id && std::find(onceFiles_.begin(), onceFiles_.end(), *id) != onceFiles_.end();
}

// --- push_macro and pop_macro --------------------------------------------------

bool Preprocessor::readPragmaMacroName(Token& t, std::string& name) {
  directiveNext(t);
  if (!isPunctuator(t, kIdLeftParen)) {
    reportToken(2000, kSubMacroName, t);
    return false;
  }
  directiveNext(t);
  if (t.kind != kString) {
    reportExpected(kSubMacroName, lexText(LexText::ExpectedString), false, t, true);
    return false;
  }
  name = decodeString(t.text.view(), false, kSubMacroName).str();
  directiveNext(t);
  if (!isPunctuator(t, kIdRightParen)) {
    reportToken(2000, kSubMacroNameEnd, t);
    return false;
  }
  directiveNext(t);
  if (!isLineEnd(t)) reportToken(2000, kSubMacroNameEnd, t);
  return true;
}

void Preprocessor::pushMacro(const std::string& name) {
  const Macro* current = macroTable().find(name);
  pushedMacros_.emplace_back(name, current ? std::make_unique<Macro>(*current) : nullptr);
}

void Preprocessor::popMacro(const std::string& name) {
  for (auto it = pushedMacros_.rbegin(); it != pushedMacros_.rend(); ++it) {
    if (it->first != name) continue;
    std::unique_ptr<Macro> saved = std::move(it->second);
    pushedMacros_.erase(std::next(it).base());
    std::unique_ptr<Macro> replaced = saved ? macroTable().define(std::move(saved)) : macroTable().take(name);
    if (replaced) retiredMacros_.push_back(std::move(replaced));
    return;
  }
}

// --- _Pragma ---------------------------------------------------------------------

namespace {

// The text of a string literal's token with its quotes (and L) taken away,
// \" and \\ made " and \ again.
std::string destringize(std::string_view literal) {
  if (!literal.empty() && literal[0] == 'L') literal.remove_prefix(1);
  if (literal.size() >= 2) literal = literal.substr(1, literal.size() - 2);
  std::string text;
  for (size_t i = 0; i < literal.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(literal[i]);
    if (platform::isSjisLead(c) && i + 1 < literal.size()) {
      text += literal[i];
      text += literal[++i];
      continue;
    }
    if (c == '\\' && i + 1 < literal.size() && (literal[i + 1] == '"' || literal[i + 1] == '\\')) ++i;
    text += literal[i];
  }
  return text;
}

}  // namespace

int Preprocessor::pragmaOperator(Token& token, const Scope& scope) {
  // The operand: '(' string-literal ')', blanks and line ends between.
  std::vector<Token> read;
  auto nextRaw = [&](Token& t) {
    do {
      rawToken(t, scope.boundary);
      read.push_back(t);
    } while (t.kind == kWhitespace || t.kind == kComment || t.kind == kLineEnd);
  };
  Token t;
  nextRaw(t);
  if (!isPunctuator(t, kIdLeftParen)) {
    InputSource& top = *sources_.back();
    for (auto it = read.rbegin(); it != read.rend(); ++it) top.pending.push_back(std::move(*it));
    return 0;
  }
  reportLaterFeature(5310, kSubOperator);
  // Output mode owes the output the line ends passed over.
  auto owe = [&](const Token& passed) {
    if (mode_ != kCompile && (passed.kind & (kLineEnd | kComment))) countLineFeeds(passed.text.view(), skippedLines_);
  };
  for (const Token& passed : read) owe(passed);
  // The operand may come from a macro, as in _Pragma(TEXT(once)).
  Scope operandScope = scope;
  operandScope.passMask = kLineEnd | kWhitespace | kComment;
  auto nextOperand = [&](Token& next) {
    do {
      produce(next, operandScope);
      owe(next);
    } while (next.kind == kLineEnd || next.kind == kWhitespace || next.kind == kComment);
  };
  nextOperand(t);
  if (t.kind != kString && t.kind != kWideString) {
    reportExpected(kSubOperatorString, lexText(LexText::ExpectedString), false, t, true);
    sources_.back()->pending.push_back(std::move(t));
    return 1;
  }
  std::string literal = sourceText(t);
  std::string text = destringize(literal);
  nextOperand(t);
  if (!isPunctuator(t, kIdRightParen)) {
    reportToken(2000, kSubOperator, t);
    sources_.back()->pending.push_back(std::move(t));
  }
  // The text is read as the line of a #pragma directive.
  pushText(std::move(text), nullptr);
  const InputSource* pragmaText = sources_.back().get();
  FileSource* savedFile = directiveFile_;
  const InputSource* savedSource = directiveSource_;
  directiveFile_ = currentFile();
  directiveSource_ = pragmaText;
  Token end;
  pragmaDirective(end);
  while (!sources_.empty() && sources_.back().get() != pragmaText) sources_.pop_back();
  if (!sources_.empty()) sources_.pop_back();
  directiveFile_ = savedFile;
  directiveSource_ = savedSource;
  if (!havePragma_) return 1;
  havePragma_ = false;
  token = std::move(pragmaToken_);
  // Written out, a pragma for the parser stays an operator (a directive
  // would need lines of its own).
  if (mode_ != kCompile) token.text.assign("_Pragma(" + literal + ")");
  return 2;
}

}  // namespace kcc
