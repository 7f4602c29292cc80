#include "kcc/lex/preprocessor.h"

#include "kcc/driver/diagnostics.h"
#include "kcc/framework/string_hash.h"
#include "kcc/lex/char_classes.h"
#include "kcc/lex/conditional_stack.h"
#include "kcc/lex/input_source.h"
#include "kcc/lex/literals.h"
#include "kcc/lex/macro.h"
#include "kcc/lex/paste_check.h"
#include "kcc/lex/word_tables.h"

namespace kcc {

namespace {
enum : int {
  kSubSourceOpen = 400,
  kSubExpect,
  kSubDecode,
  kSubJoinWide,
  kSubJoinNarrow,
  kSubUnterminated,
};

// Whether the text ends with a backslash that is not the trail byte of a
// Shift-JIS character, or with such a backslash and one carriage return
// (which the line end written next joins into CR LF).
bool endsWithBackslash(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return !text.empty() && text.back() == '\\' && !isTrailByteAt(text, text.size() - 1);
}

}  // namespace

void countLineFeeds(std::string_view text, std::string& into) {
  for (char c : text) {
    if (c == '\n') into += '\n';
  }
}

std::vector<ConditionalRecord>& conditionalStack() {
  static std::vector<ConditionalRecord>* stack = new std::vector<ConditionalRecord>;
  return *stack;
}

std::string sourceText(const Token& token) {
  if (token.kind == kWideString) return "L" + token.text.str();
  return token.text.str();
}

Preprocessor::Preprocessor() = default;
Preprocessor::~Preprocessor() = default;

void Preprocessor::open(std::string_view fileName, int mode) {
  mode_ = mode;
  passMask_ = mode == kCompile ? 0u : (kLineEnd | kWhitespace | (mode == kOutputWithComments ? kComment : 0u));
  endSeen_ = false;
  atLineStart_ = true;
  auto file = std::make_unique<FileSource>(fileName);
  if (!file->isOpen()) report(1090, kSubSourceOpen, fileName);
  pushFile(std::move(file));
}

void Preprocessor::pushFile(std::unique_ptr<FileSource> file) {
  file->reader().trackPosition(true);
  SourcePosition& pos = sourcePosition();
  pos.file = std::string(file->fileName());
  pos.line = file->currentLine();
  sources_.push_back(std::move(file));
  atLineStart_ = true;
}

bool Preprocessor::pragmaNeedsLineEnd() const {
  // A comment left open to the end of the file took the line end along.
  std::string_view text = pragmaToken_.text.view();
  return text.empty() || text.back() != '\n';
}

void Preprocessor::pushText(std::string text, const Macro* macro) {
  sources_.push_back(std::make_unique<TextSource>(std::move(text), macro));
}

FileSource* Preprocessor::currentFile() const {
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
    if ((*it)->isFile()) return static_cast<FileSource*>(it->get());
  }
  return nullptr;
}

void Preprocessor::popSource() {
  bool wasFile = sources_.back()->isFile();
  sources_.pop_back();
  if (FileSource* f = currentFile()) {
    SourcePosition& pos = sourcePosition();
    pos.file = std::string(f->fileName());
    pos.line = f->currentLine();
  }
  // Every file ends a line, also one whose last line has no line feed.
  if (wasFile) {
    atLineStart_ = true;
    includeEnded_ = mode_ != kCompile;
  }
}

bool Preprocessor::isExpanding(const Macro* macro) const {
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
    if ((*it)->isFile()) return false;  // macro expansions lie above every file
    if ((*it)->macro() == macro) return true;
  }
  return false;
}

void Preprocessor::rawToken(Token& token, const InputSource* boundary) {
  while (true) {
    InputSource& top = *sources_.back();
    if (!top.pending.empty()) {
      token = std::move(top.pending.back());
      top.pending.pop_back();
      return;
    }
    top.reader().nextToken(token);
    if (top.isFile()) {
      // Output mode owes the output the line ends spliced away, after the
      // next line end (a directive counts the lines it consumed itself).
      if (int spliced = top.reader().takeSplicedLines(); spliced > 0 && mode_ != kCompile && !directiveFile_) {
        skippedLines_.append(static_cast<size_t>(spliced), '\n');
      }
    }
    if (token.kind != kEndOfFile) return;
    if (&top == boundary || sources_.size() == 1) return;
    popSource();
  }
}

void Preprocessor::produce(Token& token, const Scope& scope) {
  while (true) {
    rawToken(token, scope.boundary);
    switch (token.kind) {
      case kLineEnd:
        if (scope.directiveLine) return;
        atLineStart_ = true;
        if (scope.passMask & kLineEnd) return;
        continue;
      case kWhitespace:
        if (scope.passMask & kWhitespace) return;
        continue;
      case kComment:
        if (scope.passMask & kComment) return;
        if (scope.passMask & kWhitespace) {
          // A comment that is not written stands for one blank; its line
          // feeds follow with the next line end.
          if (!scope.argumentExpansion) countLineFeeds(token.text.view(), skippedLines_);
          token.set(kWhitespace, " ");
          return;
        }
        continue;
      case kEndOfFile:
        return;
      default:
        break;
    }
    if (token.kind == kPunctuator && token.id == kIdHash && atLineStart_ && scope.directives &&
        sources_.back()->isFile()) {
      directive(token);
      atLineStart_ = true;
      if (havePragma_) {
        havePragma_ = false;
        // In output mode the pragma line keeps its line end.
        if ((scope.passMask & kLineEnd) && pragmaNeedsLineEnd()) {
          Token lineEnd;
          lineEnd.set(kLineEnd, "\n");
          sources_.back()->pending.push_back(std::move(lineEnd));
        }
        token = std::move(pragmaToken_);
        return;
      }
      if (scope.passMask & kLineEnd) {
        token.set(kLineEnd, "\n");
        return;
      }
      continue;
    }
    atLineStart_ = false;
    if (isNoExpandMark(token) && !sources_.back()->isFile()) {
      markedNext_ = true;
      continue;
    }
    bool marked = markedNext_;
    markedNext_ = false;
    if (token.kind != kIdentifier) return;
    uint32_t hash = stringHash(token.text.view());
    lastBlocked_ = marked;
    if (!noExpand_ && !marked) {
      const Macro* m = macroTable().find(token.text.view(), hash);
      if (m && isExpanding(m)) lastBlocked_ = true;
      if (m && !lastBlocked_) {
        if (m->builtin != BuiltinMacro::None) {
          builtinToken(*m, token);
          if (token.kind == kEmpty) continue;
          return;
        }
        if (expandMacro(*m, scope)) continue;
      }
    }
    // _Pragma("...") outside directive lines and macro arguments (an
    // argument's _Pragma waits for the rescan).
    if (!scope.directiveLine && !scope.argumentExpansion && token.text == "_Pragma") {
      int done = pragmaOperator(token, scope);
      if (done == 1) continue;
      if (done == 2) return;
    }
    if (int32_t k = keywordTable().idOf(token.text.view(), hash)) {
      token.kind = kKeyword;
      token.id = k;
    }
    return;
  }
}

void Preprocessor::next(Token& token) {
  if (!pushedBack_.empty()) {
    token = std::move(pushedBack_.back());
    pushedBack_.pop_back();
  } else if (sources_.empty()) {
    token.set(kEndOfFile, "");
  } else if (mode_ == kCompile) {
    Scope scope;
    produce(token, scope);
    if (token.kind == kString || token.kind == kWideString) joinStrings(token);
  } else {
    handOutOutput(token);
  }
  if (token.kind == kEndOfFile) {
    endSeen_ = true;
    if (!conditionalStack().empty()) reportUnterminatedConditional();
  }
}

void Preprocessor::handOutOutput(Token& token) {
  if (!outputAhead_.empty()) {
    token = std::move(outputAhead_.back());
    outputAhead_.pop_back();
  } else {
    Scope scope;
    scope.passMask = passMask_;
    produce(token, scope);
    if (includeEnded_) {
      includeEnded_ = false;
      if (!outputAtLineStart_ && (token.kind & (kLineEnd | kEndOfFile)) == 0) {
        outputAhead_.push_back(std::move(token));
        token.set(kLineEnd, "\n");
      }
    }
    if (token.kind == kLineEnd && !skippedLines_.empty()) {
      token.text.append(skippedLines_);
      skippedLines_.clear();
    } else if (token.kind == kEndOfFile && !skippedLines_.empty()) {
      // Lines still owed at the end of the file come out before it.
      outputAhead_.push_back(token);
      token.set(kLineEnd, skippedLines_);
      skippedLines_.clear();
    }
    // A blank goes first where the token would run together with the one
    // before, and where a line end follows a backslash (a stray one, or one
    // ending a comment or pragma line before a lone carriage return), which
    // would read back as a line splice.
    bool wouldPaste = (token.kind & (kWhitespace | kLineEnd | kEndOfFile)) == 0 && lastOutputKind_ != 0 &&
                      wouldPasteTokens(lastOutputKind_, lastOutputByte_, lastOutputIsL_, token);
    bool wouldSplice = token.kind == kLineEnd && outputEndsWithBackslash_;
    if (wouldPaste || wouldSplice) {
      outputAhead_.push_back(std::move(token));
      token.set(kWhitespace, " ");
    }
  }
  if (token.kind == kLineEnd) {
    outputAtLineStart_ = true;
    outputEndsWithBackslash_ = false;
  } else if ((token.kind & kEndOfFile) == 0 && !token.text.empty()) {
    outputAtLineStart_ = false;
    outputEndsWithBackslash_ = endsWithBackslash(token.text.view());
  }
  if (token.kind == kWhitespace && token.text.empty()) {
    // Whitespace of carriage returns only writes nothing: the tokens around
    // it still need to stay apart.
  } else if (token.kind & (kWhitespace | kLineEnd | kEndOfFile | kComment)) {
    lastOutputKind_ = 0;
  } else {
    lastOutputKind_ = token.kind;
    std::string_view t = token.text.view();
    lastOutputByte_ = t.empty() ? 0 : static_cast<unsigned char>(t.back());
    lastOutputIsL_ = t == "L";
  }
}

void Preprocessor::decodeStringToken(Token& token, bool wide) {
  token.text = decodeString(token.text.view(), wide, kSubDecode);
}

void Preprocessor::joinStrings(Token& first) {
  bool wide = first.kind == kWideString;
  decodeStringToken(first, wide);
  Token piece;
  Scope scope;
  while (true) {
    produce(piece, scope);
    if (piece.kind != kString && piece.kind != kWideString) break;
    if (!wide && piece.kind == kWideString) report(5120, kSubJoinWide);
    if (wide && piece.kind == kString) report(5130, kSubJoinNarrow);
    first.text.append(decodeString(piece.text.view(), wide, kSubDecode).view());
  }
  pushBack(piece);
  first.text.push_back('\0');
  if (wide) first.text.push_back('\0');
}

void Preprocessor::pushBack(const Token& token) { pushedBack_.push_back(token); }

bool Preprocessor::keepUnexpected(const Token& t, int strictness) {
  if (strictness == 0) return true;
  reportToken(2000, kSubExpect, t);
  bool sameAsBefore = expectFailed_ && lastExpectText_ == t.text.view();
  expectFailed_ = true;
  lastExpectText_ = t.text.str();
  return strictness != 2 && !sameAsBefore;
}

void Preprocessor::close() {
  sources_.clear();
  pushedBack_.clear();
  outputAhead_.clear();
  SourcePosition& pos = sourcePosition();
  pos.file.clear();
  pos.line = 0;
}

void Preprocessor::reportUnterminatedConditional() {
  ConditionalRecord rec = conditionalStack().back();
  conditionalStack().clear();
  report(2470, kSubUnterminated, rec.file, rec.line, rec.directive);
}

}  // namespace kcc
