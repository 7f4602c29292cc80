#pragma once
// Preprocessor: stands between the tokenizer and the parser. It keeps a stack
// of input sources (the source file, include files, macro expansions),
// carries out the directives, expands macros, evaluates #if expressions,
// joins adjacent string literals, recognises keywords and hands out one
// token at a time.
//
// In compile mode it hands out neither whitespace nor line ends nor
// comments. In output mode (preprocess only) whitespace and line ends come
// out too, comments on request, and literals keep their source form, so that
// the texts written one after the other form the preprocessed source.
//
// Library: kcc_lex.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kcc/lex/token.h"
#include "platform/file.h"

namespace kcc {

class InputSource;
class FileSource;
struct Macro;
struct MacroPiece;

class Preprocessor {
 public:
  enum Mode : int {
    kCompile = 0,
    kOutput = 1,              // whitespace and line ends pass
    kOutputWithComments = 2,  // comments pass as well
  };

  Preprocessor();
  ~Preprocessor();
  Preprocessor(const Preprocessor&) = delete;
  Preprocessor& operator=(const Preprocessor&) = delete;

  // Opens the source file (line 1 of it becomes the current position). A file
  // that cannot be opened reports the fatal message 1090.
  void open(std::string_view fileName, int mode);

  // The next token. At the end of the source file: kEndOfFile, again and again.
  void next(Token& token);

  // Gives a token back; tokens given back are returned first, the last one
  // given back first.
  void pushBack(const Token& token);

  // A required punctuator did not come, the token did: with strictness 0
  // nothing is reported and the result is true (the token is to be read
  // again); with 1 or 2 message 2000 is reported with the token, and the
  // result is true unless strictness is 2 or the previous failed
  // expectation reported the same text (the token is then dropped).
  bool keepUnexpected(const Token& token, int strictness);

  // Pops every source; the position becomes the empty file name and line 0.
  void close();

  bool endSeen() const { return endSeen_; }
  int mode() const { return mode_; }

 private:
  // What a read may do; see produce().
  struct Scope {
    uint32_t passMask = 0;              // token kinds handed out as they are
    const InputSource* boundary = nullptr;  // a source whose end is an end, not popped
    bool directiveLine = false;         // a line end ends the reading
    bool directives = true;             // '#' at a line start begins a directive
    bool argumentExpansion = false;     // expanding a macro argument on its own
  };

  void produce(Token& token, const Scope& scope);
  void rawToken(Token& token, const InputSource* boundary);
  void popSource();
  void pushFile(std::unique_ptr<FileSource> file);
  void pushText(std::string text, const Macro* macro);
  FileSource* currentFile() const;
  bool isExpanding(const Macro* macro) const;
  void joinStrings(Token& first);
  void decodeStringToken(Token& token, bool wide);
  void handOutOutput(Token& token);

  // Macros (macro_expansion.cpp).
  struct MacroArgument {
    std::string text;
    bool namesMacro = false;    // it holds an identifier that names a macro
    bool haveExpanded = false;  // `expanded` is made (on first use)
    std::string expanded;       // the text macro-expanded on its own
  };
  // Expands the macro whose name was just read; false when the name is to be
  // handed out as it is.
  bool expandMacro(const Macro& macro, const Scope& scope);
  // True when a '(' follows (the function-like macro is invoked).
  bool findArgumentList(const Scope& scope);
  bool collectArguments(const Macro& macro, const Scope& scope, std::vector<MacroArgument>& args);
  std::string expansionText(const Macro& macro, std::vector<MacroArgument>& args, const Scope& scope);
  void builtinToken(const Macro& macro, Token& token);
  std::string expandArgumentText(const std::string& text, const Scope& scope);

  // Directives (directives.cpp, pragmas.cpp).
  void directive(Token& token);
  void directiveRaw(Token& token);
  void directiveNext(Token& token);
  void dropRestOfLine(Token& token);
  void expectLineEnd(Token& token);
  void defineDirective(Token& token);
  bool readParameters(Token& token, std::vector<std::string>& params, bool& variadic);
  std::vector<MacroPiece> readReplacement(Token& token, const std::vector<std::string>& params, bool functionLike,
                                          bool variadic);
  void undefDirective(Token& token);
  void ifdefDirective(Token& token, bool wantDefined);
  void ifDirective(Token& token);
  void elifDirective(Token& token);
  void elseDirective(Token& token);
  void endifDirective(Token& token);
  void includeDirective(Token& token);
  // Reads the name of an #include; false (reported) when there is none.
  bool readHeaderName(Token& t, std::string& name, bool& angle);
  bool readComputedHeaderName(Token& t, std::string& name, bool& angle);
  void lineDirective(Token& token);
  void pragmaDirective(Token& token);
  // The operator _Pragma("text") after its name: 0 when no '(' follows (the
  // name is an identifier), 1 when it was carried out, 2 when it made the
  // pragma token now in `token`.
  int pragmaOperator(Token& token, const Scope& scope);
  // #pragma once, push_macro("NAME"), pop_macro("NAME").
  void pragmaOnce();
  bool readPragmaMacroName(Token& t, std::string& name);
  void pushMacro(const std::string& name);
  void popMacro(const std::string& name);
  bool includedOnce(const std::string& path) const;
  int32_t evaluateCondition(Token& token);
  void skipGroup();
  bool enterGroup(bool condition);
  void reportUnterminatedConditional();

  int mode_ = kCompile;
  uint32_t passMask_ = 0;
  std::vector<std::unique_ptr<InputSource>> sources_;
  std::vector<Token> pushedBack_;
  bool atLineStart_ = true;
  bool noExpand_ = false;
  bool endSeen_ = false;
  std::string skippedLines_;
  // Output mode: the last token handed out that was not whitespace, to keep
  // neighbouring tokens from running together.
  uint32_t lastOutputKind_ = 0;
  unsigned char lastOutputByte_ = 0;
  bool lastOutputIsL_ = false;
  // A token read ahead by output mode.
  std::vector<Token> outputAhead_;
  // Output mode: whether the output is at the start of a line, and whether
  // an include file ended since the last token handed out (its last line
  // may lack a line end, and the including file goes on on a new line).
  bool outputAtLineStart_ = true;
  bool outputEndsWithBackslash_ = false;
  bool includeEnded_ = false;
  // A directive's file and the pragma token it produced (if any); the source
  // whose end ends the directive (its file, or the text of a _Pragma).
  FileSource* directiveFile_ = nullptr;
  const InputSource* directiveSource_ = nullptr;
  // Files that said "#pragma once".
  std::vector<platform::FileIdentity> onceFiles_;
  // push_macro: the saved definitions of each name, newest last (none: the
  // name was not defined).
  std::vector<std::pair<std::string, std::unique_ptr<Macro>>> pushedMacros_;
  // Definitions replaced by pop_macro; kept, since a _Pragma may pop the
  // macro whose expansion is being read.
  std::vector<std::unique_ptr<Macro>> retiredMacros_;
  // Whether the pragma token just made still needs its line's line end
  // written after it (output mode).
  bool pragmaNeedsLineEnd() const;
  Token pragmaToken_;
  bool havePragma_ = false;
  // Arguments being expanded on their own, one inside the other.
  int argumentExpansionDepth_ = 0;
  // The next identifier of a macro expansion was marked as one that may not
  // be expanded (kNoExpandMark), and whether the last identifier produce()
  // returned was one that could not be expanded for that reason or because
  // its macro was being expanded.
  bool markedNext_ = false;
  bool lastBlocked_ = false;
  // keepUnexpected(): the text of the previous failed expectation.
  bool expectFailed_ = false;
  std::string lastExpectText_;

  friend class DirectiveTokens;
};

// Appends one line feed to `into` for each line feed in text.
void countLineFeeds(std::string_view text, std::string& into);

// The text a token had in the source (a wide string gets its L back).
std::string sourceText(const Token& token);

// In the text of a macro expansion, this byte right before an identifier
// says that the identifier may not be expanded: it was left alone while an
// argument was expanded because its own macro was being expanded, and it
// keeps that state when the expansion is read again. (A control byte, which
// the tokenizer gives as a punctuator of its own and no C source needs.)
inline constexpr char kNoExpandMark = '\x01';
inline bool isNoExpandMark(const Token& t) {
  return t.kind == kPunctuator && t.text.size() == 1 && t.text[0] == kNoExpandMark;
}

}  // namespace kcc
