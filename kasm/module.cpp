// Module-level directives: INCLUDELIB, DOSSEG, END, INCLUDE, COMMENT,
// .RADIX, TITLE, %OUT and ECHO, OPTION, and the processor directives.
#include "kasm/assembler.h"
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/expr.h"
#include "kasm/handlers.h"
#include "kasm/listing.h"
#include "kasm/simplified_segments.h"
#include "kasm/statement.h"
#include "rtl/console.h"
#include "rtl/names.h"

namespace kasm {

// Reads the rest of the line in each pass but collects names only in pass 0, so later passes do
// not add them again. The list is split at commas and each item is trimmed of blanks at both ends;
// empty items are dropped, so "a, ,b" gives a and b.
void doIncludelib() {
  std::string rest = A->lex.restOfLine();
  if (A->pass != 0) return;
  size_t s = 0;
  while (s < rest.size()) {
    size_t e = rest.find(',', s);
    if (e == std::string::npos) e = rest.size();
    std::string name = rest.substr(s, e - s);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (!name.empty()) {
      // At most 16 names are kept: a further one is reported and left out.
      if (A->includeLibs.size() >= 16) report(32163);
      else A->includeLibs.push_back(name);
    }
    s = e + 1;
  }
}

void doDosseg() {
  // The flag set in pass 0 is still set in later passes, so the repeat check has to be limited to
  // pass 0.
  if (A->pass == 0 && A->dosseg) report(13014);
  A->dosseg = true;
}

void doEnd() {
  if (A->curStruct) report(1013);
  if (A->opt.publicAll && A->pass == 0) {
    // Labels that are already public are passed over and never get publicByZp, so the pass 1 loop
    // below does not add them to the list a second time.
    for (Symbol& s : A->symbols.all())
      if (s.kind == SymKind::Label && !s.isPublic && !s.generated) {
        s.isPublic = true;
        s.publicByZp = true;
      }
  }
  if (A->opt.publicAll && A->pass == 1) {
    for (Symbol& s : A->symbols.all())
      if (s.publicByZp) {
        A->publics.add(&s);
      }
  }
  if (A->opt.publicAll && listingWanted())
    for (const Symbol& s : A->symbols.all())
      if (s.publicByZp) listImplicitPublic(&s);
  if (A->curSeg) {
    // A simplified segment may still be open at END and is closed here; another open segment is
    // reported by name.
    if (A->curSeg->segInfo->simplified) closeOpenSegment();
    else report(1014, A->curSeg->name);
  }
  Token t = A->lex.peek();
  if (startupInEffect()) {
    // .STARTUP made "@Startup" the start address; an operand is ignored.
    if (t.kind != TokKind::End) report(13027, A->lex.restOfLine());
    Value v = evaluateText("@Startup");
    if ((v.flags & kVReloc) && v.sym && v.sym->kind == SymKind::Label) {
      A->startGiven = true;
      A->startValue = v;
    }
  } else if (t.kind != TokKind::End) {
    Value v = evaluate(0);
    // In pass 0 an undefined operand may be a label the assembler has yet to settle, so it is
    // reported only from pass 1 on. Until then no start address is recorded.
    if (v.flags & kVUndef) {
      if (A->pass > 0) report(32131);
    } else if (!((v.flags & kVReloc) && v.sym && (v.sym->kind == SymKind::Label || v.sym->kind == SymKind::External))) {
      report(32131);
    } else {
      if (v.sym->kind == SymKind::Label && !isCodeType(v.sym->type)) report(23001);
      A->startGiven = true;
      A->startValue = v;
    }
  }
  expectEnd();
  A->endSeen = true;
}

void doInclude() {
  std::string name = A->lex.restOfLine();
  // The length is checked before quotes are removed, so they count toward the 256 characters.
  if (name.size() > 256) report(1009);
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
    name = name.substr(1, name.size() - 2);
  if (name.empty()) {
    report(32031);
    return;
  }
  pushIncludeFile(name);
}

// The first nonblank character after the directive is the delimiter. If it occurs again on the
// same line the comment ends there; otherwise whole lines are read and dropped, including any text
// after the closing delimiter. Running out of input first is reported.
void doComment() {
  std::string& line = A->lex.line();
  size_t p = A->lex.position();
  skipBlanks(line, p);
  if (p >= line.size()) {
    report(1017);
    return;
  }
  char delim = line[p];
  A->lex.skipToEnd();
  if (line.find(delim, p + 1) != std::string::npos) return;
  // Skip lines up to the one holding the delimiter.
  for (;;) {
    std::string next;
    if (!readRawLine(next)) {
      report(1025);
      return;
    }
    if (next.find(delim) != std::string::npos) return;
  }
}

// The operand is read in decimal whatever radix is in force: with radix 16 active, ".RADIX 10"
// means ten, not sixteen. The old radix is put back before the check, so a refused operand leaves
// it unchanged.
void doRadix() {
  int saved = A->radix;
  A->radix = 10;
  Value v = evaluate(0);
  A->radix = saved;
  if (!v.isConst() || (v.num != 2 && v.num != 8 && v.num != 10 && v.num != 16)) {
    report(32007);
    return;
  }
  A->radix = static_cast<int>(v.num);
}

void doTitle() {
  std::string t = A->lex.restOfLine();
  if (t.size() > 256) report(1009);
  if (A->pass == 0) A->title = t;
}

void doEcho() {
  std::string t = A->lex.restOfLine();
  if (t.size() > 256) report(1009);
  rtl::consoleWrite(t + "\n");
}

void doOption() {
  std::string rest = A->lex.restOfLine();
  if (A->pass != 0) return;
  size_t s = 0;
  while (s < rest.size()) {
    while (s < rest.size() && (rest[s] == ' ' || rest[s] == '\t')) ++s;
    size_t e = s;
    while (e < rest.size() && rest[e] != ' ' && rest[e] != '\t') ++e;
    if (e == s) break;
    std::string word = rest.substr(s, e - s);
    s = e;
    if (word.size() >= 119) {
      report(32000, word);
      continue;
    }
    if (rtl::namesEqual(word, "OFFSET:GROUP")) {
      A->opt.offsetGroup = true;
      continue;
    }
    if (rtl::namesEqual(word, "OFFSET:SEGMENT")) {
      A->opt.offsetGroup = false;
      continue;
    }
    if (word[0] == '/' || word[0] == '-') {
      std::string opt = word.substr(1);
      // Options that name files, size buffers, define symbols or end the
      // run cannot take effect once the source is being read.
      if (refusedInSource(opt)) {
        report(32161, word);
        continue;
      }
      if (applyOption(A->opt, opt) != OptionResult::Ok) report(32161, word);
      // The option may have changed case sensitivity, so the symbol table has to follow before
      // another name is looked up.
      A->symbols.setCaseSensitive(A->opt.caseSensitive);
      continue;
    }
    report(32000, word);
  }
}

void doProcessor(int sub) {
  struct Row {
    unsigned mask, cpu;
  };
  static const Row rows[] = {
      {0x4001, 0x0101}, {0x4003, 0x0103}, {0x4007, 0x0507}, {0x400F, 0x0587}, {0x4107, 0x0D0F},
      {0x430F, 0x0D8F}, {0x4507, 0x0D1F}, {0x4F0F, 0x0D9F}, {0x4517, 0x0D3F}, {0x4F3F, 0x0DBF},
      {0x4001, 0x0101}, {0x4007, 0x0587}, {0x4107, 0x0D8F}, {0x4507, 0x0D9F},
  };
  // The rows replace both masks outright, so this bit is saved first and merged back. With it set,
  // row 0 gives cpuMask 0x4041 and cpuValue 0x2101.
  bool mmx = A->cpuMask & 0x0040;
  if (sub == 14) {
    A->cpuMask |= 0x0040;
    A->cpuValue |= 0x2000;
    return;
  }
  if (sub == 15) {
    A->no87 = true;
    A->cpuValue &= ~0x0F00u;
    return;
  }
  // The row is indexed without a check: sub must be 0 to 13 here, as 14 and 15 have returned
  // above.
  A->cpuMask = rows[sub].mask | (mmx ? 0x0040 : 0);
  A->cpuValue = rows[sub].cpu | (mmx ? 0x2000 : 0);
  // Every processor and coprocessor row selects the coprocessor again.
  A->no87 = false;
}

}  // namespace kasm
