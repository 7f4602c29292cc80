#pragma once
// The assembly listing (/l): every statement written back in normalised
// form with its location and bytes as a comment, the marks and comments of
// macro expansions, include files and high-level directives, and the summary
// tables at the end. The listing of each pass is built in memory; the one of
// the last pass is written to the listing file when the passes are done.
//
// Every hook returns at once when no listing is asked for.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kasm/assembler.h"
#include "kasm/keywords.h"

namespace kasm {

inline bool listingWanted() { return A->opt.listing; }

// Pass boundaries and the end: the heading, the summary and the file.
void listBeginPass();
void writeListing();

// Lines of the input: a physical source line read from a file (counted for
// the summary, and marked every /n lines), the raw text of a line with /sa,
// the end of an include file, a ";-L" comment.
void listFileLine(int lineNumber);
void listSourceLine(const std::string& raw);
void listEndOfInclude();
void listCommentLine(std::string_view text);
// "; macro ...", "; irp" and their end marks (not with /snml).
void listMacroMark(const std::string& text);

// A statement: its keyword and name, the raw text of its operands; the end
// of the source line flushes it.
void listStatement(const StmtKeyword& kw, std::string_view name, std::string_view operands);
void listEndOfLine();
// A statement that leaves no line of its own (macro definitions and
// invocations, repeat blocks).
void listOmitStatement();

// Instruction operands in normal form, and the target of a jump.
void listOperand(const Value& v);
void listJumpTarget(const Value& v);
// A procedure argument used by the statement.
void listArgument(std::string_view name);
// The line marker ("+" a jump the optimisation resized).
void listMarker(char marker);
// The mnemonic actually encoded (a conditional jump turned into JMP).
void listMnemonic(std::string_view mnemonic);

// Bytes appended to the code stream at the current location; fixups are
// relative to the first byte.
void listBytes(const uint8_t* data, size_t n, const std::vector<Fixup>& fixups);

// An instruction the assembler adds to a statement (procedure prologue and
// epilogue, converted jumps): the bytes emitted until listAddedEnd() go to
// a line of its own.
void listAdded(std::string mnemonic, std::string operands, char marker);
void listAddedEnd();
// Added jumps over the following instruction: "jcc SHORT $+n".
void listAddedSkip(int conditionCode, int distance);  // conditionCode -1: JMP
void listAddedLoop(int distance);  // the statement's own LOOP mnemonic

// .LIST / .XLIST and PAGE.
void listControl(bool on);
void listPage();

// "PUBLIC name" for a label /zp made public, listed before END.
void listImplicitPublic(const Symbol* s);

// A label or external defined now (the summary lists them in this order).
void listDefined(Symbol* s);

// Names and numbers as the listing writes them.
std::string listNumber(int64_t v);
std::string registerName(RegClass cls, int reg);

}  // namespace kasm
