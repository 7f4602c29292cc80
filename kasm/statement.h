#pragma once
// Source lines, statement dispatch and the helpers the directive handlers
// and the encoder share.
#include <string>
#include <string_view>

#include "kasm/keywords.h"
#include "kasm/lexer.h"
#include "kasm/symbols.h"
#include "kasm/value.h"

namespace kasm {

// Runs one pass over the whole source.
void runPass();

// Ends the run after a console break.
[[noreturn]] void interruptRun();

// Pushes generated text (lines separated by "\n") to be read as source next.
void pushGeneratedText(std::string text, bool closingText = false);

// Opens an include file (searched along /i and KINCA) as a new input level.
void pushIncludeFile(const std::string& name);

// Name lookup for operands: anonymous labels, procedure-local labels and
// undefined names (created as forward references).
Symbol* lookupOperandName(std::string_view name);

// Evaluates expression text (a text equate's value) with its own tokenizer.
Value evaluateText(const std::string& text);

// Defines a symbol of a kind under the redefinition rules; returns the symbol
// to fill (a throw-away one after an error).
Symbol* defineSymbol(std::string_view name, SymKind kind);

// A text equate the assembler makes itself in the first pass (/d, the
// simplified segment names); a name already defined keeps its definition.
void defineInitialText(std::string_view name, const std::string& text);

// Defines s as a label at the current location with the given type, with the
// phase-error test for later passes.
void defineLabelAt(Symbol* s, uint32_t type, bool generated = false);

// The name under which a label defined now is stored: inside a procedure,
// with local (LLABEL) or under /pl, a name of the procedure's own.
std::string labelStorageName(std::string_view name, bool local = false);

// True when the token is the given word (without regard to case).
bool isWord(const Token& t, const char* word);
// A language type word (C, SYSCALL, STDCALL, BASIC, FORTRAN, PASCAL).
bool languageWord(const Token& t, Language& lang);
// A language type word before a name, read when one stands next: sets lang
// and returns true ("C" alone is a name, not a language).
bool optionalLanguage(Language& lang);

// Checks the end of the statement: warning 3003 for extra text.
void expectEnd();
// Expects a special character; reports the matching error otherwise.
bool expect(char c);

// Reads the next physical line of the current input (COMMENT blocks).
bool readRawLine(std::string& out);

// Statement handlers (directives, instructions), each given the optional
// name token text and the keyword.
void dispatch(const StmtKeyword& kw, std::string_view name);

}  // namespace kasm
