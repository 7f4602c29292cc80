// #pragma: segment, asm, option, echo; every other pragma is dropped.
#include <cstdio>

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "kcc/lex/input_source.h"
#include "kcc/lex/preprocessor.h"
#include "platform/message_output.h"

namespace kcc {

namespace {

enum : int { kSubSegment = 700 };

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
    scope.boundary = directiveFile_;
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

  if (name == "echo") {
    // The rest of the line, macros expanded, whitespace and comments kept,
    // to standard output; a whitespace token right after "echo" is left out.
    Scope scope;
    scope.passMask = kWhitespace | kComment;
    scope.boundary = directiveFile_;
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
