// Macros and repeat blocks: MACRO/ENDM definitions, invocation with
// arguments, parameter substitution with "&" joining, LOCAL, EXITM, PURGE,
// and the repeat blocks FOR/IRP, FORC/IRPC and REPEAT/REPT.
#include "kasm/macros.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "kasm/diagnostics.h"
#include "kasm/expr.h"
#include "kasm/handlers.h"
#include "kasm/listing.h"
#include "kasm/statement.h"
#include "rtl/console.h"
#include "rtl/names.h"

namespace kasm {

namespace {

// The parameter names of a macro take at most this many bytes (each name
// with its terminator), as the definition record holds them in one block.
constexpr size_t kParameterBlock = 1024;
// A literal or argument text is at most this long.
constexpr size_t kLiteralMax = 252;
constexpr int kExpansionLimit = 100;

struct MacroDef {
  std::vector<std::string> params;
  std::string body;
  int lines = 0;
};

std::unordered_map<const Symbol*, MacroDef> definitions;

bool sameName(std::string_view a, std::string_view b) { return rtl::namesEqual(a, b, A->symbols.caseSensitive()); }

bool nameStart(unsigned char c) {
  CharClass k = charClass(c);
  return k == kNameChar || k == kLead || k == kAmp;
}

// Copies a quoted string starting at s[p] (the quote) into out.
void copyString(std::string_view s, size_t& p, std::string& out) {
  char q = s[p];
  out.push_back(s[p++]);
  while (p < s.size()) {
    char c = s[p];
    out.push_back(c);
    ++p;
    if (c == q) break;
  }
}

// A "<...>" literal at s[p]: nested brackets counted, "!" takes the next
// character literally, quoted strings copied whole; the outer brackets are
// removed. A line end inside is warning 3028 and ends the literal.
std::string readLiteral(std::string_view s, size_t& p) {
  std::string out;
  size_t start = p;
  int depth = 1;
  ++p;
  while (p < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[p]);
    if (c == '!' && p + 1 < s.size()) {
      out.push_back(s[p + 1]);
      p += 2;
    } else if (c == '\'' || c == '"') {
      copyString(s, p, out);
    } else if (charClass(c) == kLead && p + 1 < s.size()) {
      out.append(s.substr(p, 2));
      p += 2;
    } else {
      ++p;
      if (c == '<') ++depth;
      if (c == '>' && --depth == 0) break;
      out.push_back(static_cast<char>(c));
    }
    if (out.size() > kLiteralMax) report(1009);
  }
  if (depth > 0) report(23028, s.substr(start));
  return out;
}

// One macro argument at s[p]: a literal, "%" and an expression evaluated at
// once, or the text up to the next "," (quoted strings kept whole).
std::string readArgument(std::string_view s, size_t& p) {
  skipBlanks(s, p);
  if (p < s.size() && s[p] == '<') {
    std::string lit = readLiteral(s, p);
    skipBlanks(s, p);
    return lit;
  }
  bool percent = p < s.size() && s[p] == '%';
  if (percent) ++p;
  std::string text;
  while (p < s.size() && s[p] != ',' && s[p] != ';') {
    unsigned char c = static_cast<unsigned char>(s[p]);
    if (c == '\'' || c == '"') {
      copyString(s, p, text);
    } else if (charClass(c) == kLead && p + 1 < s.size()) {
      text.append(s.substr(p, 2));
      p += 2;
    } else {
      text.push_back(static_cast<char>(c));
      ++p;
    }
  }
  text = std::string(trimBlanks(text));
  if (text.size() > kLiteralMax) report(1009);
  if (!percent) return text;
  Value v = evaluateText(text);
  if (v.flags & (kVReloc | kVReg | kVMem)) report(23029);
  return std::to_string(v.num);
}

// The arguments of an invocation or the items of a FOR list.
std::vector<std::string> readArguments(std::string_view s) {
  std::vector<std::string> args;
  size_t p = 0;
  skipBlanks(s, p);
  if (p >= s.size() || s[p] == ';') return args;
  for (;;) {
    args.push_back(readArgument(s, p));
    skipBlanks(s, p);
    if (p < s.size() && s[p] == ',') {
      ++p;
      continue;
    }
    break;
  }
  return args;
}

const std::string* substitution(const Expansion& e, std::string_view name) {
  if (name.empty()) return nullptr;
  for (auto it = e.subs.rbegin(); it != e.subs.rend(); ++it)
    if (sameName(it->first, name)) return &it->second;
  return nullptr;
}

// A name outside quotes, possibly joined with "&": each piece that is a
// parameter is replaced, and an "&" next to a replaced piece is removed.
void substituteName(const Expansion& e, std::string_view tok, std::string& out) {
  if (tok.find('&') == std::string_view::npos) {
    const std::string* r = substitution(e, tok);
    out += r ? std::string_view(*r) : tok;
    return;
  }
  std::vector<std::string_view> pieces;
  size_t s = 0;
  for (;;) {
    size_t a = tok.find('&', s);
    pieces.push_back(tok.substr(s, a == std::string_view::npos ? std::string_view::npos : a - s));
    if (a == std::string_view::npos) break;
    s = a + 1;
  }
  std::vector<const std::string*> repl;
  for (std::string_view piece : pieces) repl.push_back(substitution(e, piece));
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0 && !repl[i - 1] && !repl[i]) out.push_back('&');
    out += repl[i] ? std::string_view(*repl[i]) : pieces[i];
  }
}

// Inside quotes a parameter is replaced only where an "&" marks it:
// 'a&name&b', '&name', 'name&'.
void substituteInString(const Expansion& e, std::string_view s, size_t& p, std::string& out) {
  char q = s[p];
  out.push_back(s[p++]);
  while (p < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[p]);
    if (c == static_cast<unsigned char>(q)) {
      out.push_back(s[p++]);
      if (p < s.size() && s[p] == q) {  // a doubled quote stays inside
        out.push_back(s[p++]);
        continue;
      }
      return;
    }
    CharClass k = charClass(c);
    if (k == kNameChar || k == kLead) {
      size_t b = p;
      while (p < s.size()) {
        CharClass d = charClass(static_cast<unsigned char>(s[p]));
        if (d == kLead) p += p + 1 < s.size() ? 2 : 1;  // a lead byte takes its trail byte
        else if (d == kNameChar || d == kDigit) ++p;
        else break;
      }
      std::string_view id = s.substr(b, p - b);
      bool before = b > 0 && s[b - 1] == '&';
      bool after = p < s.size() && s[p] == '&';
      const std::string* r = (before || after) ? substitution(e, id) : nullptr;
      if (!r) {
        out += id;
        continue;
      }
      if (before && !out.empty() && out.back() == '&') out.pop_back();
      out += *r;
      if (after) ++p;
      continue;
    }
    if (k == kLead && p + 1 < s.size()) {
      out.append(s.substr(p, 2));
      p += 2;
      continue;
    }
    out.push_back(static_cast<char>(c));
    ++p;
  }
}

// The first and second word of a body line (for nesting of definitions).
void leadingWords(const std::string& line, std::string& first, std::string& second) {
  Lexer lx;
  lx.setLine(line);
  Token a = lx.next(false);
  first = a.kind == TokKind::Name ? std::string(a.text) : std::string();
  Token b = lx.next(false);
  second = b.kind == TokKind::Name ? std::string(b.text) : std::string();
}

bool opensBlock(const std::string& first, const std::string& second) {
  static const char* const openers[] = {"FOR", "FORC", "IRP", "IRPC", "REPEAT", "REPT"};
  for (const char* w : openers)
    if (rtl::namesEqual(first, w)) return true;
  return rtl::namesEqual(second, "MACRO");
}

// Reads body lines up to the ENDM that closes the block; the ENDM line is
// not part of the body.
void recordBody(std::string& body, int& lines) {
  int depth = 1;
  unsigned counter = 0;
  for (;;) {
    std::string line;
    if (!readRawLine(line)) report(1011);
    if ((++counter & 127) == 0 && rtl::breakRequested()) interruptRun();
    listSourceLine(line);
    std::string first, second;
    leadingWords(line, first, second);
    if (opensBlock(first, second)) ++depth;
    else if (rtl::namesEqual(first, "ENDM") && --depth == 0) return;
    body += line;
    body += '\n';
    ++lines;
  }
}

// The innermost macro or repeat-block level, or -1.
int innermostExpansion() {
  for (size_t i = A->inputs.size(); i-- > 0;)
    if (A->inputs[i].expansion) return static_cast<int>(i);
  return -1;
}

void pushExpansion(std::string body, std::shared_ptr<Expansion> e, InputLevel::Kind kind) {
  checkExpansionDepth();
  e->condDepth = A->conds.size();
  InputLevel in;
  in.kind = kind;
  in.text = std::move(body);
  in.name = A->inputs.empty() ? A->sourceName : A->inputs.back().name;
  in.expansion = std::move(e);
  A->inputs.push_back(std::move(in));
}

const char* repeatMark(RepeatKind k) {
  switch (k) {
    case RepeatKind::For: return "; irp\r\n";
    case RepeatKind::Forc: return "; irpc\r\n";
    case RepeatKind::Rept: return "; rept\r\n";
  }
  return "";
}

// Starts iteration i of a repeat block: the parameter takes its value.
void startIteration(InputLevel& in) {
  Expansion& e = *in.expansion;
  in.pos = 0;
  in.line = 0;
  e.subs.erase(std::remove_if(e.subs.begin(), e.subs.end(),
                              [&](const auto& s) { return !e.param.empty() && sameName(s.first, e.param); }),
               e.subs.end());
  if (!e.param.empty()) e.subs.emplace_back(e.param, e.values[e.iteration]);
}

// The characters of a FORC text; a double-byte character counts as one.
std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t n = charClass(static_cast<unsigned char>(text[i])) == kLead && i + 1 < text.size() ? 2 : 1;
    out.emplace_back(text.substr(i, n));
    i += n - 1;
  }
  return out;
}

// The parameter of FOR or FORC and the "," after it.
bool repeatParameter(std::string& param) {
  Token t = A->lex.next(false);
  if (t.kind != TokKind::Name) {
    report(1031, t.kind == TokKind::End ? std::string_view(uiText("lineEnd")) : t.text);
    return false;
  }
  param = std::string(t.text);
  return expect(',');
}

}  // namespace

void checkExpansionDepth() {
  int levels = 0;
  for (const InputLevel& in : A->inputs)
    if (in.kind != InputLevel::File) ++levels;
  if (levels >= kExpansionLimit) report(1021, std::to_string(kExpansionLimit));
}

Symbol* macroNamed(std::string_view name) {
  if (definitions.empty()) return nullptr;  // the usual source defines no macro
  Symbol* s = A->symbols.find(name);
  return s && s->kind == SymKind::Macro ? s : nullptr;
}

void doMacro(std::string_view name) {
  listOmitStatement();
  Symbol* s = A->symbols.find(name);
  if (!s || s->kind != SymKind::Macro) s = defineSymbol(name, SymKind::Macro);
  s->pass = A->pass;
  MacroDef def;
  size_t block = 0;
  bool tooMany = false;
  for (;;) {
    Token t = A->lex.next(false);
    if (t.kind == TokKind::End) break;
    if (t.kind != TokKind::Name) report(1031, t.text);
    block += t.text.size() + 1;
    if (block > kParameterBlock) {
      // The block of parameter names is full: the rest are not parameters.
      if (!tooMany) report(32163);
      tooMany = true;
    } else {
      def.params.emplace_back(t.text);
    }
    Token c = A->lex.next(false);
    if (c.kind == TokKind::End) break;
    if (!c.is(',')) report(1031, c.text);
  }
  A->lex.skipToEnd();
  recordBody(def.body, def.lines);
  if (s->kind != SymKind::Macro) return;
  definitions[s] = std::move(def);
}

void doEndm() { report(32047); }

void invokeMacro(Symbol* m, size_t argStart) {
  m->referenced = true;
  // The invocation is a statement of the procedure: its USES registers are
  // saved before it, and a LOCAL inside the macro names macro locals.
  if (!A->procs.empty()) beforeStatementInProc(false);
  const MacroDef& def = definitions[m];
  std::string_view rest = std::string_view(A->lex.line()).substr(argStart);
  std::vector<std::string> args = readArguments(rest);
  A->lex.skipToEnd();
  if (args.size() > def.params.size() && !(def.params.empty() && args.size() == 1 && args[0].empty()))
    report(13038, m->name);
  auto e = std::make_shared<Expansion>();
  for (size_t i = 0; i < def.params.size(); ++i) e->subs.emplace_back(def.params[i], i < args.size() ? args[i] : "");
  listMacroMark("; macro " + m->name + "\r\n");
  pushExpansion(def.body, std::move(e), InputLevel::Macro);
}

void doRepeat(int sub) {
  listOmitStatement();
  auto e = std::make_shared<Expansion>();
  bool ok = true;
  if (sub == 3) {
    e->repeatKind = RepeatKind::Rept;
    Value v = evaluate(0);
    if (v.flags & kVUndef) {
      report(32154);
      ok = false;
    } else if (!v.isConst()) {
      report(32049);
      ok = false;
    } else {
      // The count is a 32-bit value: with bit 31 set it is negative (as the
      // "true" of a comparison, 0FFFFFFFFh, is -1) and expands nothing.
      int32_t count = static_cast<int32_t>(static_cast<uint32_t>(v.num));
      e->count = count > 0 ? static_cast<size_t>(count) : 0;
    }
  } else {
    e->repeatKind = sub == 1 ? RepeatKind::For : RepeatKind::Forc;
    ok = repeatParameter(e->param);
    if (ok) {
      std::string_view line = A->lex.line();
      size_t p = A->lex.position();
      skipBlanks(line, p);
      if (sub == 1) {
        if (p < line.size() && line[p] == '<') {
          std::string list = readLiteral(line, p);
          if (!trimBlanks(list).empty()) e->values = readArguments(list);
        } else {
          setCurrentToken(line.substr(p), p >= line.size());
          report(32028);
          ok = false;
        }
      } else {
        std::string text;
        if (p < line.size() && line[p] == '<') text = readLiteral(line, p);
        else text = A->lex.restOfLine();  // blanks at both ends removed
        e->values = characters(text);
      }
      e->count = e->values.size();
    }
  }
  A->lex.skipToEnd();
  std::string body;
  int lines = 0;
  recordBody(body, lines);
  // An empty body expands to nothing, however often.
  if (!ok || e->count == 0 || body.empty()) return;
  RepeatKind kind = e->repeatKind;
  listMacroMark(repeatMark(kind));
  pushExpansion(std::move(body), e, InputLevel::Repeat);
  startIteration(A->inputs.back());
}

bool nextIteration(InputLevel& in) {
  Expansion& e = *in.expansion;
  if (in.kind != InputLevel::Repeat || e.exited || e.iteration + 1 >= e.count) return false;
  ++e.iteration;
  startIteration(in);
  return true;
}

void expansionEnded(const InputLevel& in) {
  listMacroMark(in.kind == InputLevel::Macro ? "; end of macro\r\n" : "; end of irp/irpc/rept\r\n");
}

void doExitm() {
  int i = innermostExpansion();
  if (i < 0) {
    report(32134);
    A->lex.skipToEnd();
    return;
  }
  while (static_cast<int>(A->inputs.size()) > i + 1) {
    if (A->inputs.back().file) A->inputs.back().file->close();
    A->inputs.pop_back();
  }
  InputLevel& in = A->inputs.back();
  in.expansion->exited = true;
  in.pos = in.text.size();
  if (A->conds.size() > in.expansion->condDepth) A->conds.resize(in.expansion->condDepth);
  A->lex.skipToEnd();
}

void doPurge() {
  for (;;) {
    Token t = A->lex.next(false);
    if (t.kind == TokKind::End) break;
    Symbol* s = t.kind == TokKind::Name ? A->symbols.find(t.text) : nullptr;
    if (!s || s->kind != SymKind::Macro) {
      report(32158, t.text);
    } else {
      MacroDef& d = definitions[s];
      d.body.clear();
      d.lines = 0;
    }
    Token c = A->lex.next(false);
    if (!c.is(',')) {
      A->lex.pushBack(c);
      break;
    }
  }
}

bool localIsMacroLocal() {
  if (A->inputs.empty() || !A->inputs.back().expansion) return false;
  // LOCAL directly after PROC declares the procedure's locals.
  return A->procs.empty() || A->procs.back().usesPushed;
}

void doMacroLocal() {
  int i = innermostExpansion();
  Expansion& e = *A->inputs[static_cast<size_t>(i)].expansion;
  for (;;) {
    Token t = A->lex.next(false);
    if (t.kind != TokKind::Name) {
      setCurrentToken(t.text, t.kind == TokKind::End);
      report(32005);
      A->lex.skipToEnd();
      return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "?%Xm", static_cast<unsigned>(A->generatedLabels++));
    std::string name(t.text);
    bool replaced = false;
    for (auto& s : e.subs)
      if (sameName(s.first, name)) {
        s.second = buf;
        replaced = true;
      }
    if (!replaced) e.subs.emplace_back(name, buf);
    Token c = A->lex.next(false);
    if (!c.is(',')) {
      A->lex.pushBack(c);
      return;
    }
  }
}

void substituteParameters(const Expansion& e, std::string& line) {
  if (e.subs.empty()) return;
  std::string out;
  out.reserve(line.size() + 16);
  std::string_view s = line;
  size_t p = 0;
  while (p < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[p]);
    if (c == ';') {
      out += s.substr(p);
      break;
    }
    if (c == '%') {  // "%name": the parameter is replaced, the "%" stays
      out.push_back('%');
      ++p;
      continue;
    }
    if (c == '\'' || c == '"') {
      substituteInString(e, s, p, out);
      continue;
    }
    if (nameStart(c) || charClass(c) == kDigit || (c == '.' && p + 1 < s.size() && nameStart(s[p + 1]))) {
      size_t b = p;
      ++p;
      while (p < s.size()) {
        unsigned char d = static_cast<unsigned char>(s[p]);
        if (charClass(d) == kLead && p + 1 < s.size()) p += 2;
        else if (isNameChar(d) || (charClass(c) == kDigit && d == '.')) ++p;
        else break;
      }
      substituteName(e, s.substr(b, p - b), out);
      continue;
    }
    out.push_back(static_cast<char>(c));
    ++p;
  }
  line.swap(out);
}

int macroBodyLines(const Symbol* m) {
  auto it = definitions.find(m);
  return it == definitions.end() ? 0 : it->second.lines;
}

}  // namespace kasm
