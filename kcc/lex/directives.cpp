// The preprocessor's directives: #define, #undef, conditionals, #include,
// #line. Pragmas are in pragmas.cpp.
#include <algorithm>

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "kcc/lex/conditional_stack.h"
#include "kcc/lex/if_expression.h"
#include "kcc/lex/input_source.h"
#include "kcc/lex/lex_texts.h"
#include "kcc/lex/literals.h"
#include "kcc/lex/macro.h"
#include "kcc/lex/preprocessor.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/runtime_root.h"

namespace kcc {

namespace {

// Carries out the lines that begin with '#'. directive() reads the name from the current file and
// hands over to one handler, which reads the rest of the line through directiveSource_ and changes
// the macro table, the stack of conditionals, the stack of files or the line position.
// Conditionals meet in enterGroup(): a false one runs skipGroup(), which reads on until a
// directive of the same conditional and calls that one's handler itself, so one call of
// directive() may use up many lines. Where macros count (#if, #line, a computed #include),
// DirectiveTokens supplies expanded tokens. directiveFile_ and directiveSource_ are set only while
// a directive runs.
enum : int {
  kSubDirectiveName = 600,
  kSubExtraTokens,
  kSubDefineName,
  kSubDefineParameter,
  kSubStringizeOperand,
  kSubRedefined,
  kSubUndefName,
  kSubIfdefName,
  kSubIfEnd,
  kSubElifWithoutIf,
  kSubElifAfterElse,
  kSubElseWithoutIf,
  kSubElseTwice,
  kSubEndifWithoutIf,
  kSubSkippedEnd,
  kSubIncludeForm,
  kSubIncludeLineEnd,
  kSubIncludeEof,
  kSubIncludeNotFound,
  kSubIncludeOpen,
  kSubIncludeDepth,
  kSubLineNumber,
  kSubLineName,
  kSubLineDecode,
  kSubIncludeIsOutput,
  kSubVariadic,
  kSubVaArgs,
};

// The depth is tested before a file is pushed: at a depth of 199 one more file is taken without a
// message, at 200 message 1150 comes.
constexpr int kMaxIncludeDepth = 200;

// A drive letter is enough: "c:x.h" counts as absolute although it depends on the drive's current
// directory, since putting a directory in front of it would give no usable path.
bool isAbsoluteName(std::string_view name) {
  if (name.empty()) return false;
  if (name[0] == '\\' || name[0] == '/') return true;
  unsigned char c = static_cast<unsigned char>(name[0]);
  return name.size() >= 2 && name[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// A directory of that name counts as found too, so the search ends there and does not go on to
// later places.
bool existsAtAll(const std::string& path) { return platform::fileExists(path) || platform::isDirectory(path); }

}  // namespace

// --- reading the directive's line ---------------------------------------

void Preprocessor::directiveRaw(Token& token) { rawToken(token, directiveSource_); }

// Reads at least one token, so what the caller passed in is always replaced. The tokens are raw:
// #define, #undef and #ifdef see the name itself, not its expansion.
void Preprocessor::directiveNext(Token& token) {
  do {
    directiveRaw(token);
  } while (isBlank(token));
}

// Looks at the token before reading, so it must be given the last token read. With a line end in
// it nothing is read; with an older token the next line would be lost.
void Preprocessor::dropRestOfLine(Token& token) {
  while (!isLineEnd(token)) directiveRaw(token);
}

// The opposite of dropRestOfLine(): it reads first, so the line end must not have been read yet.
void Preprocessor::expectLineEnd(Token& token) {
  directiveNext(token);
  while (!isLineEnd(token)) {
    if (diagnostics().lineLevel < 2) reportToken(2000, kSubExtraTokens, token);
    directiveNext(token);
  }
}

// --- dispatch --------------------------------------------------------------

void Preprocessor::directive(Token& token) {
  // Kept in a local because #include pushes another file: currentFile() is then the new one, while
  // the lines counted below are those of the file holding the directive.
  FileSource* file = currentFile();
  directiveFile_ = file;
  directiveSource_ = file;
  int linesBefore = file->reader().lines();
  Token name;
  directiveNext(name);
  if (isLineEnd(name)) {
    // A '#' alone on its line.
  } else if (name.kind != kIdentifier) {
    reportToken(2000, kSubDirectiveName, name);
    dropRestOfLine(name);
  } else {
    // A view into the token that the handlers overwrite, so it must not be read once a handler has
    // run.
    std::string_view n = name.text.view();
    if (n == "define") defineDirective(name);
    else if (n == "undef") undefDirective(name);
    else if (n == "ifdef") ifdefDirective(name, true);
    else if (n == "ifndef") ifdefDirective(name, false);
    else if (n == "if") ifDirective(name);
    else if (n == "elif") elifDirective(name);
    else if (n == "else") elseDirective(name);
    else if (n == "endif") endifDirective(name);
    else if (n == "include") includeDirective(name);
    else if (n == "line") lineDirective(name);
    else if (n == "pragma") pragmaDirective(name);
    else {
      reportToken(2000, kSubDirectiveName, name);
      dropRestOfLine(name);
    }
  }
  // Output mode: the directive's line end comes out as one line feed, the
  // further lines it consumed (skipped groups, comments) follow with it, so
  // that the output keeps the line count of the source.
  if (mode_ != kCompile) {
    // For a false #if whose #endif stands on the fourth line, 4 lines were consumed: the token set
    // at the end gives one line feed and skippedLines_ gets the other 3.
    int consumed = file->reader().lines() - linesBefore;
    // A pragma line written out as it is brings the line feeds of its
    // comments along.
    int lineEnd = 1;
    if (havePragma_) {
      std::string_view pragmaText = pragmaToken_.text.view();
      consumed -= static_cast<int>(std::count(pragmaText.begin(), pragmaText.end(), '\n'));
      if (!pragmaNeedsLineEnd()) lineEnd = 0;
    }
    // The comparison also guards the cast: with consumed at 0, the difference of -1 would become a
    // huge size_t.
    if (consumed > lineEnd) skippedLines_.append(static_cast<size_t>(consumed - lineEnd), '\n');
  }
  directiveFile_ = nullptr;
  directiveSource_ = nullptr;
  // Whatever the directive was, and wherever its handler stopped, the caller gets a single line
  // end.
  token.set(kLineEnd, "\n");
}

// --- #define and #undef ------------------------------------------------

void Preprocessor::defineDirective(Token& token) {
  Token t;
  directiveNext(t);
  if (t.kind != kIdentifier) {
    reportToken(2000, kSubDefineName, t);
    dropRestOfLine(t);
    return;
  }
  // The macro is built apart and entered in the table last, so that a bad parameter list leaves an
  // earlier definition of the name in force.
  auto macro = std::make_unique<Macro>();
  macro->name = t.text.str();
  std::vector<std::string> params;
  // Read raw so that a blank shows: "#define F(x)" takes a parameter, while "#define F (x)" is a
  // plain macro whose replacement is "(x)".
  directiveRaw(t);
  // A '(' right after the name (no blank between) opens the parameter list.
  if (isPunctuator(t, kIdLeftParen)) {
    macro->functionLike = true;
    if (!readParameters(t, params, macro->variadic)) {
      dropRestOfLine(t);
      return;
    }
    if (macro->variadic) reportLaterFeature(5290, kSubVariadic);
  }
  if (diagnostics().lineLevel == 2) {
    dropRestOfLine(t);
    return;
  }
  while (isBlank(t)) directiveRaw(t);
  macro->replacement = readReplacement(t, params, macro->functionLike, macro->variadic);
  // The count is kept in one byte: without the limit, 256 parameters would be stored as 0.
  macro->paramCount = static_cast<uint8_t>(params.size() > 255 ? 255 : params.size());
  // Must come before define(), which replaces the old macro. A differing definition is reported
  // but still takes over; an equal one goes in silently.
  if (const Macro* old = macroTable().find(macro->name); old && !old->sameDefinition(*macro)) {
    report(5140, kSubRedefined, macro->name);
  }
  macroTable().define(std::move(macro));
  token = std::move(t);
}

// Starts with the '(' in t. On success t is the token right after the ')'; on failure it is the
// offending token, already reported, and the caller drops the line.
bool Preprocessor::readParameters(Token& t, std::vector<std::string>& params, bool& variadic) {
  directiveNext(t);
  if (!isPunctuator(t, kIdRightParen)) {
    while (true) {
      // "..." last takes the rest of the arguments as __VA_ARGS__, and
      // "name..." as name.
      if (isPunctuator(t, kIdEllipsis)) {
        // No token is read here, so that the test for "..." further down sees it again and ends
        // the list the same way for "..." and "name...".
        params.emplace_back("__VA_ARGS__");
      } else if (t.kind == kIdentifier) {
        params.push_back(t.text.str());
        directiveNext(t);
      } else {
        reportToken(2000, kSubDefineParameter, t);
        return false;
      }
      if (isPunctuator(t, kIdEllipsis)) {
        variadic = true;
        directiveNext(t);
        if (isPunctuator(t, kIdRightParen)) break;
        reportToken(2000, kSubDefineParameter, t);
        return false;
      }
      if (isPunctuator(t, kIdComma)) {
        // After a comma the loop asks for another parameter, so "(a,)" is reported at the ')'.
        directiveNext(t);
        continue;
      }
      if (isPunctuator(t, kIdRightParen)) break;
      reportToken(2000, kSubDefineParameter, t);
      return false;
    }
  }
  directiveRaw(t);
  return true;
}

// Expects the first token that is no blank in t and leaves the line end there. For parameters a
// and b, "a ## b + #a" gives six pieces: parameter 0 (raw), parameter 1 (raw, joined before), a
// blank, "+", a blank, and parameter 0 stringized.
std::vector<MacroPiece> Preprocessor::readReplacement(Token& t, const std::vector<std::string>& params,
                                                      bool functionLike, bool variadic) {
  auto parameterIndex = [&](const Token& tok) -> int {
    if (tok.kind != kIdentifier) return -1;
    for (size_t i = 0; i < params.size(); ++i) {
      if (params[i] == tok.text.view()) return static_cast<int>(i);
    }
    return -1;
  };
  // Every token to the end of the line becomes a piece; a run of
  // whitespace and comments becomes one blank (so that definitions that
  // differ only in their blanks are the same); "##" is dropped together with
  // the blanks around it and joins its neighbours.
  std::vector<MacroPiece> pieces;
  // Runs parallel to pieces: both must grow and shrink together, or dropTrailingBlanks() removes
  // the wrong pieces.
  std::vector<bool> blank;  // pieces made from whitespace or comments
  bool join = false;        // a "##" came before the next piece
  bool rawNext = false;     // the next parameter is an operand of "##"
  auto addPiece = [&](MacroPiece p, bool isBlankPiece) {
    if (isBlankPiece) {
      // Leaves before join is touched, so a blank that is not stored cannot use up a "##".
      if (!blank.empty() && blank.back()) return;
      p.text = " ";
    }
    // ", ## __VA_ARGS__" drops the ',' when the variable argument is empty.
    if (join && variadic && p.kind == MacroPiece::Kind::Parameter &&
        p.parameter == static_cast<int>(params.size()) - 1 && !pieces.empty() &&
        pieces.back().kind == MacroPiece::Kind::Text && pieces.back().text == ",")
      p.dropsCommaWhenEmpty = true;
    p.joinedBefore = join;
    join = false;
    if (!isBlankPiece) {
      if (p.kind == MacroPiece::Kind::Parameter && rawNext) p.rawArgument = true;
      rawNext = false;
    }
    pieces.push_back(std::move(p));
    blank.push_back(isBlankPiece);
  };
  auto dropTrailingBlanks = [&] {
    while (!blank.empty() && blank.back()) {
      blank.pop_back();
      pieces.pop_back();
    }
  };
  while (!isLineEnd(t)) {
    if (isPunctuator(t, kIdHashHash)) {
      join = true;
      rawNext = true;
      // Must come before the look at pieces.back(): in "a ## b" the last piece is still the blank,
      // and the parameter left of it would not be marked raw.
      dropTrailingBlanks();
      if (!pieces.empty() && pieces.back().kind == MacroPiece::Kind::Parameter) pieces.back().rawArgument = true;
      do {
        directiveRaw(t);
      } while (isBlank(t));
      continue;
    }
    MacroPiece p;
    if (int i = parameterIndex(t); i >= 0) {
      p.kind = MacroPiece::Kind::Parameter;
      p.parameter = i;
      addPiece(std::move(p), false);
      directiveRaw(t);
      continue;
    }
    if (functionLike && isPunctuator(t, kIdHash)) {
      // '#' must be followed (after whitespace) by a parameter.
      bool blankBetween = false;
      Token operand;
      directiveRaw(operand);
      while (isBlank(operand)) {
        blankBetween = true;
        directiveRaw(operand);
      }
      if (int i = parameterIndex(operand); i >= 0) {
        p.kind = MacroPiece::Kind::Stringize;
        p.parameter = i;
        addPiece(std::move(p), false);
        directiveRaw(t);
        continue;
      }
      // After the message the '#' stays as ordinary text, the blank behind it is put back, and the
      // token read ahead goes through the loop as if nothing had been tried.
      report(2400, kSubStringizeOperand);
      p.text = "#";
      addPiece(std::move(p), false);
      if (blankBetween) addPiece(MacroPiece{}, true);
      t = std::move(operand);
      continue;
    }
    // __VA_ARGS__ names the variable argument, and only there.
    if (t.kind == kIdentifier && t.text == "__VA_ARGS__") report(3170, kSubVaArgs);
    p.text = sourceText(t);
    addPiece(std::move(p), isBlank(t));
    directiveRaw(t);
  }
  // Whitespace and comments at the end are removed.
  dropTrailingBlanks();
  return pieces;
}

void Preprocessor::undefDirective(Token& token) {
  Token t;
  directiveNext(t);
  if (t.kind != kIdentifier) {
    reportToken(2000, kSubUndefName, t);
    dropRestOfLine(t);
    return;
  }
  // Done before the rest of the line is read, because expectLineEnd() overwrites t. Extra tokens
  // are reported, but the macro is gone all the same.
  macroTable().undefine(t.text.view());
  expectLineEnd(t);
  token = std::move(t);
}

// --- conditionals ----------------------------------------------------------

namespace {

// Keeps the place of the directive, because a missing #endif shows only at the end of the file,
// when the current position no longer tells where the conditional began.
ConditionalRecord newRecord(const char* directive) {
  ConditionalRecord r;
  r.directive = directive;
  r.file = sourcePosition().file;
  r.line = sourcePosition().line;
  return r;
}

}  // namespace

// Needs a record on the stack. A false result does not mean that nothing follows: skipGroup() may
// have entered a later #elif or #else group, or popped the record at #endif. Callers therefore
// make this their last step and use no reference to the record afterwards.
bool Preprocessor::enterGroup(bool condition) {
  if (condition) {
    conditionalStack().back().groupTaken = true;
    return true;
  }
  skipGroup();
  return false;
}

void Preprocessor::ifdefDirective(Token& token, bool wantDefined) {
  // Pushed before the name is checked, so that the matching #endif finds its record even when the
  // line is wrong.
  conditionalStack().push_back(newRecord("ifdef"));
  Token t;
  directiveNext(t);
  // Stays true when the name is missing: the group is then compiled, for #ifdef and #ifndef alike.
  bool condition = true;
  if (t.kind != kIdentifier) {
    reportToken(2000, kSubIfdefName, t);
    dropRestOfLine(t);
  } else {
    condition = (macroTable().find(t.text.view()) != nullptr) == wantDefined;
    expectLineEnd(t);
  }
  token = std::move(t);
  enterGroup(condition);
}

// Hands the #if evaluator (and #include and #line) the tokens of the
// directive line, macros expanded.
class DirectiveTokens : public IfTokenSource {
 public:
  explicit DirectiveTokens(Preprocessor& pp) : pp_(pp) {}
  void next(Token& token) override {
    // Once the line has ended, the same end token is given again and again; reading on would take
    // tokens from the next line.
    if (ended_) {
      token = end_;
      return;
    }
    Preprocessor::Scope scope;
    scope.passMask = passWhitespace_ ? kWhitespace : 0u;
    scope.boundary = pp_.directiveSource_;
    scope.directiveLine = true;
    scope.directives = false;
    pp_.produce(token, scope);
    if (isLineEnd(token)) {
      ended_ = true;
      end_ = token;
    }
  }
  void setNoExpand(bool on) override { pp_.noExpand_ = on; }
  bool isDefined(std::string_view name) override { return macroTable().find(name) != nullptr; }
  // While set, whitespace comes out too.
  void setPassWhitespace(bool on) { passWhitespace_ = on; }

 private:
  Preprocessor& pp_;
  bool passWhitespace_ = false;
  bool ended_ = false;
  Token end_;
};

int32_t Preprocessor::evaluateCondition(Token& token) {
  DirectiveTokens tokens(*this);
  int32_t value = evaluateIfExpression(tokens, token) != 0;
  // The flag belongs to the preprocessor, not to the token source, so if the evaluator stopped
  // early with it set, macros would stay unexpanded in the lines that follow.
  noExpand_ = false;
  if (!isLineEnd(token)) {
    // One message per bad line: the token that ended the expression early
    // was reported already when it stood where an operand belonged.
    if (diagnostics().lineLevel < 2) reportToken(2000, kSubIfEnd, token);
    dropRestOfLine(token);
  }
  return value;
}

void Preprocessor::ifDirective(Token& token) {
  conditionalStack().push_back(newRecord("if"));
  int32_t value = evaluateCondition(token);
  enterGroup(value != 0);
}

void Preprocessor::elifDirective(Token& token) {
  if (conditionalStack().empty()) {
    report(2410, kSubElifWithoutIf);
    // The stray directive opens a conditional of its own, so the group after it has a record to
    // work on and a later #endif has something to close.
    conditionalStack().push_back(newRecord("elif"));
  }
  ConditionalRecord& rec = conditionalStack().back();
  bool condition = false;
  if (!rec.groupTaken) {
    condition = evaluateCondition(token) != 0;
  } else {
    // A group of the conditional was compiled already: the expression is
    // not evaluated (it need not even be valid).
    SourceReader& reader = directiveFile_->reader();
    reader.setQuiet(true);
    dropRestOfLine(token);
    reader.setQuiet(false);
  }
  // An #else takes its group whenever no earlier one was taken, so groupTaken is set by now and
  // the group after this #elif is skipped.
  if (rec.elseSeen) report(2440, kSubElifAfterElse);
  enterGroup(condition && !rec.groupTaken);
}

void Preprocessor::elseDirective(Token& token) {
  if (conditionalStack().empty()) {
    report(2420, kSubElseWithoutIf);
    conditionalStack().push_back(newRecord("else"));
  }
  ConditionalRecord& rec = conditionalStack().back();
  if (rec.elseSeen) report(2450, kSubElseTwice);
  // A second #else is only reported: groupTaken is set by then, so its group is skipped.
  rec.elseSeen = true;
  expectLineEnd(token);
  enterGroup(!rec.groupTaken);
}

void Preprocessor::endifDirective(Token& token) {
  if (conditionalStack().empty()) {
    report(2430, kSubEndifWithoutIf);
  } else {
    conditionalStack().pop_back();
  }
  expectLineEnd(token);
}

void Preprocessor::skipGroup() {
  SourceReader& reader = directiveFile_->reader();
  reader.setQuiet(true);
  // Counts the conditionals opened inside the skipped text, which never reach the stack. In "#if
  // 0, #if X, #else, #endif, #else" the depth goes to 1, the inner #else is passed over, #endif
  // brings it back to 0, and the last #else belongs to the conditional being skipped.
  int depth = 0;
  Token t;
  while (true) {
    directiveNext(t);
    if (t.kind == kEndOfFile) {
      reader.setQuiet(false);
      // A copy, since clear() destroys the record the message is made from.
      ConditionalRecord rec = conditionalStack().back();
      conditionalStack().clear();
      report(2470, kSubSkippedEnd, rec.file, rec.line, rec.directive);
      return;
    }
    if (t.kind == kLineEnd) continue;
    if (isPunctuator(t, kIdHash)) {
      Token name;
      directiveNext(name);
      if (name.kind == kIdentifier) {
        std::string_view n = name.text.view();
        if (n == "if" || n == "ifdef" || n == "ifndef") {
          ++depth;
        } else if (n == "endif" || ((n == "else" || n == "elif") && depth == 0)) {
          if (depth > 0) {
            --depth;
          } else {
            // Messages must be on again before the handler runs, as it checks its own line. An
            // #elif that is false comes back into skipGroup() from there, so a chain of them nests
            // one call deeper each time.
            reader.setQuiet(false);
            if (n == "endif") endifDirective(name);
            else if (n == "else") elseDirective(name);
            else elifDirective(name);
            return;
          }
        }
      }
      // After a lone '#', name already holds the line end. Going on with the '#' instead would
      // swallow the following line.
      t = std::move(name);
    }
    dropRestOfLine(t);
    if (t.kind == kEndOfFile) continue;
  }
}

// --- #include --------------------------------------------------------------

bool Preprocessor::readHeaderName(Token& t, std::string& name, bool& angle) {
  FileSource* from = directiveFile_;
  SourceReader& reader = from->reader();
  // Switched on for this one token, so that an opening quote comes out alone and not as a whole
  // string literal. The name is then read character by character, and a backslash in it stays a
  // plain character.
  reader.setHeaderName(true);
  directiveNext(t);
  reader.setHeaderName(false);
  bool quoted = isPunctuator(t, kIdNone) && t.text == "\"";
  angle = isPunctuator(t, kIdLess);
  if (!quoted && !angle) return readComputedHeaderName(t, name, angle);
  int close = quoted ? '"' : '>';
  while (true) {
    int c = reader.readRawChar();
    if (c == close) break;
    if (c == '\n') {
      report(2000, kSubIncludeLineEnd, lexText(LexText::IncludeLineEnd));
      // Given back so that the line end still comes as a token and the directive stops on its own
      // line.
      reader.unreadChar(c);
      directiveRaw(t);
      dropRestOfLine(t);
      return false;
    }
    if (c < 0) {
      report(2000, kSubIncludeEof, lexText(LexText::IncludeEof));
      t.set(kEndOfFile, "");
      return false;
    }
    // A double-byte character arrives as one code and goes back into two bytes: 0x835C is stored
    // as 0x83, 0x5C.
    if (c >= 256) name += static_cast<char>(c >> 8);
    name += static_cast<char>(c & 0xFF);
  }
  directiveRaw(t);
  dropRestOfLine(t);
  return true;
}

bool Preprocessor::readComputedHeaderName(Token& t, std::string& name, bool& angle) {
  // "#include NAME": the rest of the line, macros expanded, must be a string
  // literal or '<' ... '>'; the name is the text between them.
  bool macroNamed = t.kind == kIdentifier && macroTable().find(t.text.view()) != nullptr;
  if (macroNamed) {
    // Goes back to the file's pending tokens, so that the expanding token source meets the name
    // again and replaces it.
    directiveFile_->pending.push_back(std::move(t));
    DirectiveTokens tokens(*this);
    tokens.next(t);
    if (t.kind == kString) {
      std::string_view text = t.text.view();
      // The token still has its quotes: "a.h" has five characters, and the three from position 1
      // are the name. Escapes are not decoded.
      name = std::string(text.substr(1, text.size() >= 2 ? text.size() - 2 : 0));
      angle = false;
      tokens.next(t);
    } else if (isPunctuator(t, kIdLess)) {
      tokens.setPassWhitespace(true);
      for (tokens.next(t); !isLineEnd(t) && !isPunctuator(t, kIdGreater); tokens.next(t)) name += sourceText(t);
      // Off again before the token after '>' is read, or a blank at the end of the line would
      // count as something following the name.
      tokens.setPassWhitespace(false);
      if (isPunctuator(t, kIdGreater)) {
        angle = true;
        tokens.next(t);
      }
    }
    if (!name.empty() && isLineEnd(t)) return true;
  }
  report(2460, kSubIncludeForm);
  dropRestOfLine(t);
  return false;
}

void Preprocessor::includeDirective(Token& token) {
  FileSource* from = directiveFile_;
  std::string name;
  bool angle = false;
  if (!readHeaderName(token, name, angle)) return;
  bool absolute = isAbsoluteName(name);
  std::string found;
  // The first hit wins: for a quoted name the directory of the including file, then the include
  // directories in their order, then the runtime's headers. A name in angle brackets starts with
  // the second step.
  if (!angle) {
    std::string candidate = absolute ? name : from->path().substr(0, platform::directoryPartLength(from->path())) + name;
    if (existsAtAll(candidate)) found = candidate;
  }
  if (found.empty() && !absolute) {
    for (const std::string& dir : options().includeDirs) {
      // Nothing is put between the two, so each entry of includeDirs must end in a separator
      // already.
      std::string candidate = dir + name;
      if (existsAtAll(candidate)) {
        found = candidate;
        break;
      }
    }
  }
  // Last, the headers of the runtime library beside the compiler.
  if (found.empty() && !absolute) {
    std::string runtime = platform::runtimeRoot();
    if (!runtime.empty() && existsAtAll(runtime + "include/" + name)) found = runtime + "include/" + name;
  }
  // An absolute name in angle brackets is taken as it is, without a search.
  if (found.empty() && absolute && angle && existsAtAll(name)) found = name;
  if (found.empty()) report(1130, kSubIncludeNotFound, name);
  // Comes before the depth test, so a file held back here causes no message 1150 however deep the
  // nesting is.
  if (includedOnce(found)) return;
  if (includeDepth() >= kMaxIncludeDepth) {
    addDetail(detailText(Detail::IncludeCycle));
    report(1150, kSubIncludeDepth, kMaxIncludeDepth);
  }
  // The preprocessed output being written cannot be read as input: it would
  // grow while it is read, without end.
  if (mode_ != kCompile && !options().preprocessOutput.empty() &&
      platform::sameFile(found, options().preprocessOutput)) {
    report(1140, kSubIncludeIsOutput, found);
  }
  auto file = std::make_unique<FileSource>(found);
  if (!file->isOpen()) report(1140, kSubIncludeOpen, found);
  pushFile(std::move(file));
}

// --- #line -------------------------------------------------------------------

void Preprocessor::lineDirective(Token& token) {
  FileSource* file = directiveFile_;
  // The tokens of the line, macros expanded.
  DirectiveTokens tokens(*this);
  Token t;
  tokens.next(t);
  if (t.kind != kNumber) {
    reportExpected(kSubLineNumber, lexText(LexText::ExpectedInteger), false, t, true);
    dropRestOfLine(t);
    token = std::move(t);
    return;
  }
  int32_t line = parseNumber(t.text.view(), kSubLineNumber);
  bool haveName = false;
  std::string name;
  tokens.next(t);
  if (t.kind == kString) {
    // Unlike the name of an #include, this one is decoded as a string literal.
    name = decodeString(t.text.view(), false, kSubLineDecode).str();
    haveName = true;
    tokens.next(t);
  }
  // A wrong token here is reported, but the line number already read still takes effect below.
  if (!isLineEnd(t)) {
    reportExpected(kSubLineName, lexText(LexText::ExpectedString), false, t, true);
    dropRestOfLine(t);
  }
  // The line after the directive has the number given.
  file->setCurrentLine(line);
  if (haveName) file->setDisplayName(name);
  // The position used for messages is a separate copy, so it is brought into step with the file
  // here.
  SourcePosition& pos = sourcePosition();
  pos.line = file->currentLine();
  pos.file = std::string(file->fileName());
  token = std::move(t);
}

}  // namespace kcc
