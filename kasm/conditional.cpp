// Conditional assembly: the IF family, ELSE, ENDIF and the .ERR family.
#include "kasm/assembler.h"
#include "kasm/diagnostics.h"
#include "kasm/expr.h"
#include "kasm/handlers.h"
#include "kasm/listing.h"
#include "kasm/statement.h"
#include "rtl/names.h"

namespace kasm {

namespace {

// Nesting of IF blocks met while skipping (their lines are not assembled).
int skippedDepth = 0;

// Reads "<text>" for IFB and IFIDN: the tokens between the brackets with
// their blanks.
bool bracketText(std::string& out) {
  Token t = A->lex.next(false);
  if (!t.is('<')) {
    setCurrentToken(t.text, t.kind == TokKind::End);
    report(32028);
    return false;
  }
  // The raw line is scanned instead of tokens, so blanks survive. Inner brackets are counted:
  // "<a<b>c>" yields "a<b>c".
  std::string& line = A->lex.line();
  size_t p = t.start + 1;
  int depth = 1;
  out.clear();
  while (p < line.size()) {
    char c = line[p];
    if (c == '<') ++depth;
    if (c == '>' && --depth == 0) break;
    out.push_back(c);
    ++p;
  }
  if (p >= line.size()) {
    report(32029);
    A->lex.skipToEnd();
    return false;
  }
  if (out.size() > 255) report(1009);
  A->lex.setPosition(p + 1);
  return true;
}

bool blank(const std::string& s) {
  // Empty text counts as blank, so "<>" passes the test too.
  for (char c : s)
    if (charClass(static_cast<unsigned char>(c)) != kBlank) return false;
  return true;
}

// Evaluates the test of a sub-code; returns whether the block is taken.
bool test(int sub) {
  // Most sub-codes come in pairs, a test and its opposite. A failed operand is reported but still
  // gives a result: a value that is not constant fails sub-code 1 and also satisfies 2.
  switch (sub) {
    case 0: return true;
    case 1: case 2: {
      Value v = evaluate(0);
      if (!v.isConst()) report(32154);
      bool nz = v.isConst() && v.num != 0;
      return sub == 1 ? nz : !nz;
    }
    case 3: return A->pass == 0;
    case 4: return A->pass != 0;
    case 5: case 6: {
      std::string t;
      bool b = bracketText(t) && blank(t);
      return sub == 5 ? b : !b;
    }
    case 7: case 8: {
      Token n = A->lex.next(false);
      Symbol* s = n.kind == TokKind::Name ? A->symbols.find(n.text) : nullptr;
      // The table also holds names that were only referred to so far. These kinds do not count as
      // defined.
      bool d = s && s->kind != SymKind::Forward && s->kind != SymKind::AssumedFrame;
      if (!d && n.kind == TokKind::Name && findExprKeyword(n.text, A->cpuMask).kind != ExprKw::None) d = true;
      return sub == 7 ? d : !d;
    }
    // Sub-codes 9 and 10 compare exactly, 11 and 12 by the rules for names; the odd ones are taken
    // when the texts are equal.
    default: {
      std::string a, b;
      bracketText(a);
      expect(',');
      bracketText(b);
      bool same = sub <= 10 ? a == b : rtl::namesEqual(a, b);
      return (sub == 9 || sub == 11) ? same : !same;
    }
  }
}

}  // namespace

// The innermost entry is enough, because a block opened inside skipped lines is itself pushed as
// inactive.
bool conditionalSkipping() { return !A->conds.empty() && !A->conds.back().active; }

// Pushes the enclosing block as active, so this must be called only for lines that are assembled;
// skipConditionalLine handles the others.
void doIf(int sub) {
  bool t = test(sub);
  A->conds.push_back({t, t, false, true});
}

void doElseIf(int sub) {
  if (A->conds.empty()) {
    report(32047);
    return;
  }
  auto& c = A->conds.back();
  if (c.elseSeen) report(32139);
  // Once a branch was taken the condition is not evaluated, so it cannot report errors.
  if (c.taken) {
    c.active = false;
    A->lex.skipToEnd();
    return;
  }
  bool t = test(sub);
  c.active = t;
  c.taken = t;
}

void doElse() {
  if (A->conds.empty()) {
    report(32047);
    return;
  }
  auto& c = A->conds.back();
  if (c.elseSeen) report(32139);
  c.elseSeen = true;
  c.active = !c.taken;
  // Marks the block as decided, so an ELSEIF that follows cannot become active.
  c.taken = true;
}

void doEndif() {
  if (A->conds.empty()) {
    report(32047);
    return;
  }
  A->conds.pop_back();
}

void doErr(int sub) {
  bool hit = test(sub);
  if (sub == 0 || hit) report(2001);
  expectEnd();
}

// Needs an open block, since it reads the last entry of A->conds. Lines without a keyword are
// dropped at once.
bool skipConditionalLine(std::string_view first) {
  const StmtKeyword* k = findStmtKeyword(first, A->cpuMask, A->no87);
  if (!k) return true;
  // Consumes the keyword, so that test() starts at the operand.
  A->lex.next(false);
  auto& c = A->conds.back();
  // The ELSE and ENDIF lines of the block being decided are listed.
  bool ownBlock = c.parentActive && (k->stmt == Stmt::ElseIf || k->stmt == Stmt::Else || k->stmt == Stmt::Endif);
  if (ownBlock) A->leadingWord = std::string(first);
  if (ownBlock && listingWanted()) listStatement(*k, {}, std::string_view(A->lex.line()).substr(A->lex.position()));
  switch (k->stmt) {
    case Stmt::If:
      ++skippedDepth;
      // The entry counts as taken and its parent as inactive, so no ELSEIF or ELSE inside can
      // switch lines on. The push may move the entries, so c must not be used after it.
      A->conds.push_back({false, true, false, false});
      return true;
    case Stmt::ElseIf:
      if (!c.parentActive) return true;
      if (c.elseSeen) report(32139);
      // The condition is read only while the block is undecided, as in doElseIf.
      if (!c.taken) {
        bool t = test(k->sub);
        c.active = t;
        c.taken = t;
      }
      return true;
    case Stmt::Else:
      if (!c.parentActive) return true;
      if (c.elseSeen) report(32139);
      c.elseSeen = true;
      c.active = !c.taken;
      c.taken = true;
      return true;
    case Stmt::Endif:
      if (!c.parentActive) --skippedDepth;
      A->conds.pop_back();
      return true;
    default:
      return true;
  }
}

}  // namespace kasm
