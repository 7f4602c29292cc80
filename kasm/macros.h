#pragma once
// Macros and repeat blocks. A definition keeps its body text; an expansion
// is an input level that reads the body back line by line, substituting the
// parameters (and LOCAL names) into each line as it is read.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kasm/assembler.h"

namespace kasm {

enum class RepeatKind { For, Forc, Rept };

struct Expansion {
  RepeatKind repeatKind = RepeatKind::Rept;
  // Parameter (or LOCAL) name and its text, substituted into body lines.
  std::vector<std::pair<std::string, std::string>> subs;
  // Repeat blocks: the parameter, one value per iteration (FOR, FORC) or
  // the iteration count (REPT).
  std::string param;
  std::vector<std::string> values;
  size_t count = 0;
  size_t iteration = 0;
  // The conditional-assembly depth when the expansion began: EXITM closes
  // the IF blocks opened inside it.
  size_t condDepth = 0;
  bool exited = false;
};

// Directive handlers.
void doMacro(std::string_view name);
void doEndm();
void doExitm();
void doPurge();
void doRepeat(int sub);  // sub: 1 FOR/IRP, 2 FORC/IRPC, 3 REPEAT/REPT
// LOCAL inside a macro expansion (generated label names).
void doMacroLocal();
// Whether a LOCAL statement now names macro locals (rather than the locals
// of a procedure).
bool localIsMacroLocal();

// The macro a line's first word names, or nullptr.
Symbol* macroNamed(std::string_view name);
// Expands macro m; its arguments are the raw text of the current line from
// position argStart.
void invokeMacro(Symbol* m, size_t argStart);

// Hooks of the input reader: the substitution applied to every line read
// from an expansion level, the next iteration of a repeat block (false when
// all are done), and the end of an expansion level.
void substituteParameters(const Expansion& e, std::string& line);
bool nextIteration(InputLevel& in);
void expansionEnded(const InputLevel& in);

// Abort 1021 when another expansion or generated-text level would pass the
// nesting limit.
void checkExpansionDepth();

// The number of body lines of a macro (listing summary).
int macroBodyLines(const Symbol* m);

}  // namespace kasm
