// PUBLIC, EXTRN, EXTERNDEF, COMM, and the equates EQU, "=", ENUM, TYPEDEF.
#include <algorithm>

#include "kasm/assembler.h"
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/expr.h"
#include "kasm/handlers.h"
#include "kasm/listing.h"
#include "kasm/simplified_segments.h"
#include "kasm/statement.h"

namespace kasm {

namespace {

// The start of each item of PUBLIC, EXTRN and COMM: an optional language
// and the name (error 2005 and the rest of the line dropped without one).
bool declaredName(Language& lang, bool& langGiven, Token& name) {
  // The language is reset for each item, so one given for the first name does not carry over to
  // the next.
  lang = Language::None;
  langGiven = optionalLanguage(lang);
  name = A->lex.next(false);
  if (name.kind == TokKind::Name) return true;
  // The offending token is recorded before the report, with a note whether the line had ended.
  setCurrentToken(name.text, name.kind == TokKind::End);
  report(32005);
  A->lex.skipToEnd();
  return false;
}

// An optional "AS alias" after a declared name: the name written into the
// object module instead.
std::string asAlias() {
  // An empty result means no alias, both when AS is absent and when no name follows it. Callers
  // then leave the symbol's alias untouched.
  if (!isWord(A->lex.peek(false), "AS")) return std::string();
  A->lex.next(false);
  Token a = A->lex.next(false);
  if (a.kind == TokKind::Name) return std::string(a.text);
  setCurrentToken(a.text, a.kind == TokKind::End);
  report(32005);
  return std::string();
}

bool moreItems() {
  // A token other than a comma goes back to the lexer, so the caller's end-of-line handling still
  // sees it.
  Token c = A->lex.next();
  if (c.is(',')) return true;
  A->lex.pushBack(c);
  return false;
}

// The symbol an EXTRN or COMM declares, made external in this pass; nullptr
// (after the error) when the name is defined as something else.
Symbol* declareExternal(const std::string& name, uint32_t type, bool langGiven, Language lang) {
  // Repeating an external declaration is accepted and overwrites type and segment. For a clash the
  // error number tells whether the other definition was made in this pass (32003) or in a
  // different one (32036).
  Symbol* s = A->symbols.find(name);
  if (!s) s = A->symbols.create(name);
  if (s->kind != SymKind::External && s->kind != SymKind::Forward) {
    report(s->pass == A->pass ? 32003 : 32036, name);
    return nullptr;
  }
  s->kind = SymKind::External;
  s->pass = A->pass;
  s->type = type;
  s->seg = A->curSeg;
  s->extFrame = A->curSeg;
  listDefined(s);
  if (langGiven) {
    s->lang = lang;
    s->langSet = true;
  }
  return s;
}

}  // namespace

// Pass 0 only marks the symbol, pass 1 fills the list of publics and checks the values. A name
// still unknown is reported from pass 1 on, because in pass 0 its definition may simply come
// later.
void doPublic() {
  for (;;) {
    Language lang;
    bool langGiven;
    Token t;
    if (!declaredName(lang, langGiven, t)) return;
    std::string alias = asAlias();
    Symbol* s = A->symbols.find(t.text);
    if (!s) {
      s = A->symbols.create(t.text);
      if (A->pass > 0) reportUndefined(s);
    } else if (s->kind == SymKind::Forward && A->pass > 0) {
      reportUndefined(s);
    }
    if (langGiven) {
      s->lang = lang;
      s->langSet = true;
    }
    if (!alias.empty()) s->alias = alias;
    if (A->pass == 1) {
      // The flag alone cannot show a duplicate, since pass 0 has already set it; being in the list
      // can. Symbols made public by the /zp option are exempt.
      if (s->isPublic && A->publics.contains(s) && !s->publicByZp)
        report(23015, s->name);
      s->isPublic = true;
      A->publics.add(s);
      if (s->kind == SymKind::Text) {
        // A text equate can be public only if its text evaluates to a constant. Without 32-bit
        // code the range is -32768 to 65535, so both signed and unsigned words fit; otherwise only
        // the lower limit applies. Plain constants below follow the same rule.
        Value v = evaluateText(s->text);
        if (!v.isConst() || v.num < -32768 || (!A->any32 && v.num > 0xFFFF)) report(32129, s->name);
      } else if (s->kind == SymKind::Constant) {
        if (!s->value.isConst() || s->value.num < -32768 || (!A->any32 && s->value.num > 0xFFFF))
          report(32129, s->name);
      }
    } else if (A->pass == 0) {
      s->isPublic = true;
    }
    if (!moreItems()) break;
  }
}

// Handles EXTRN, and EXTERNDEF when sub is 1. Each item is read in full, with type and alias,
// before it is decided whether the name is external or defined here.
void doExtrn(int sub) {
  for (;;) {
    Language lang;
    bool langGiven;
    Token t;
    if (!declaredName(lang, langGiven, t)) return;
    std::string name(t.text);
    if (findStmtKeyword(name, A->cpuMask, A->no87)) report(13011, name);
    if (!expect(':')) {
      A->lex.skipToEnd();
      return;
    }
    uint32_t type = kTypeNear;
    bool abs = false;
    Symbol* structType = nullptr;
    Token ty = A->lex.peek(false);
    if (isWord(ty, "ABS")) {
      A->lex.next(false);
      abs = true;
      // An absolute external has no distance, so it is typed as a word and marked by the separate
      // flag.
      type = kTypeWord;
    } else if (isWord(ty, "PROC")) {
      // PROC: the distance of the memory model's code.
      A->lex.next(false);
      type = modelCodeSize() ? kTypeFar : kTypeNear;
    } else {
      Value v = evaluate(11);
      if (v.flags & kVTypeValue) {
        type = v.type;
        structType = v.structType;
      } else {
        report(32014);
      }
    }
    std::string alias = asAlias();
    Symbol* s = A->symbols.find(name);
    // True for any symbol that is neither a forward reference nor already external. With plain
    // EXTRN such a name goes on to declareExternal, which reports the clash.
    bool definedHere = s && (s->kind == SymKind::Label || (s->kind != SymKind::Forward && s->kind != SymKind::External));
    if (sub == 1 && definedHere) {
      // EXTERNDEF of a name defined in this module acts as PUBLIC.
      if (s->kind == SymKind::Label && typeValue(s->type) != typeValue(type)) report(23008);
      s->isPublic = true;
      if (A->pass >= 1) A->publics.add(s);
    } else if ((s = declareExternal(name, type, langGiven, lang))) {
      s->structType = structType;
      s->absExternal = abs;
      s->externDef = sub == 1;
      if (!alias.empty()) s->alias = alias;
      A->externals.add(s);
    }
    if (!moreItems()) break;
  }
}

// Each item may start with NEAR or FAR, ahead of the language and name, and the distance falls
// back to near for the next item.
void doComm() {
  for (;;) {
    Language lang;
    bool langGiven;
    Token t;
    bool far = false;
    Token d = A->lex.peek(false);
    if (isWord(d, "NEAR") || isWord(d, "FAR")) {
      far = isWord(d, "FAR");
      A->lex.next(false);
    }
    if (!declaredName(lang, langGiven, t)) return;
    std::string name(t.text);
    if (!expect(':')) {
      A->lex.skipToEnd();
      return;
    }
    Value size = evaluate(11);
    // A type gives the element size, and a plain number is taken as a size in bytes with type
    // byte. A word type with count 10 is stored as size 2 and count 10, 20 bytes in all.
    uint32_t elem = 1;
    uint32_t type = kTypeByte;
    if (size.flags & kVTypeValue) {
      type = size.type;
      elem = size.structType && size.structType->kind == SymKind::Struct ? size.structType->structSize
                                                                          : typeSize(size.type);
    } else if (size.isConst()) {
      elem = static_cast<uint32_t>(size.num);
    } else {
      report(32014);
    }
    uint32_t count = 1;
    Token c = A->lex.next();
    if (c.is(':')) {
      Value n = evaluate(0);
      if (!n.isConst() || n.num <= 0) report(32130);
      else count = static_cast<uint32_t>(n.num);
    } else {
      A->lex.pushBack(c);
    }
    std::string alias = asAlias();
    // The product is formed in 64 bits, because 65536 * 65536 would wrap to 0 in 32 bits and pass
    // the test.
    if (!far && static_cast<uint64_t>(elem) * count > 65535) report(23016, name);
    if (Symbol* s = declareExternal(name, type, langGiven, lang)) {
      if (!alias.empty()) s->alias = alias;
      s->isComm = true;
      s->commFar = far;
      s->commSize = elem;
      s->commCount = count;
      A->communals.add(s);
    }
    if (!moreItems()) break;
  }
}

// Stores text, not a value. A bracketed literal is copied by character, anything else is rebuilt
// from tokens with some names replaced on the way.
void doEqu(std::string_view name, int) {
  std::string text;
  Token t = A->lex.peek(false);
  if (t.is('<')) {
    // "<...>" literal taken as it stands.
    std::string& line = A->lex.line();
    // Starts behind the opening bracket with depth 1. Inner brackets are copied and counted, and
    // only the one that brings the depth back to 0 ends the literal. A character after "!" is
    // copied without being counted, and the "!" itself is dropped.
    size_t p = t.start + 1;
    int depth = 1;
    std::string out;
    while (p < line.size()) {
      char c = line[p];
      if (c == '!' && p + 1 < line.size()) {
        out.push_back(line[p + 1]);
        p += 2;
        continue;
      }
      if (c == '<') ++depth;
      if (c == '>' && --depth == 0) {
        ++p;
        break;
      }
      out.push_back(c);
      ++p;
    }
    // The lexer did not see these characters, so it is moved behind the closing bracket; expectEnd
    // then checks what follows the literal.
    A->lex.setPosition(p);
    text = out;
  } else {
    // The rest of the line token by token: "$" and THIS become generated
    // labels, "=" constants their values.
    for (;;) {
      Token k = A->lex.next(false);
      if (k.kind == TokKind::End) break;
      std::string piece(k.text);
      if (k.kind == TokKind::Name) {
        if (piece == "$" && A->curSeg) {
          piece = makeGeneratedLabel('$', kTypeNear)->name;
        } else if (isWord(k, "THIS") && A->curSeg) {
          // "THIS type" names the location of the EQU, not of each use.
          Value ty = evaluate(10);
          uint32_t type = (ty.flags & kVTypeValue) ? ty.type : kTypeNear;
          Symbol* g = makeGeneratedLabel('t', type);
          g->structType = ty.structType;
          piece = g->name;
        } else {
          Symbol* s = A->symbols.find(piece);
          if (s && s->kind == SymKind::Constant) {
            if (!s->value.isConst()) report(23021, piece);
            // The value is frozen here: with n equal to 3, "n+1" is stored as "3+1" and stays so
            // when n is assigned again.
            piece = std::to_string(s->value.num);
          }
        }
      }
      if (!text.empty()) {
        // Looks at the character before the token in the source line, so a run of blanks becomes
        // one space and tokens written together stay together.
        size_t gap = k.start;
        std::string& line = A->lex.line();
        if (gap > 0 && charClass(static_cast<unsigned char>(line[gap - 1])) == kBlank) text.push_back(' ');
      }
      text += piece;
    }
  }
  if (text.size() > 256) report(1009);
  if (text.empty()) report(13019);
  Symbol* s = A->symbols.find(name);
  // Repeating an equate with the same text in one pass is allowed; a different text is an error
  // and the first one stays.
  if (s && s->kind == SymKind::Text && s->pass == A->pass) {
    if (s->text != text) report(32003, name);
    expectEnd();
    return;
  }
  s = defineSymbol(name, SymKind::Text);
  s->text = text;
  expectEnd();
}

void doAssign(std::string_view name) {
  // The expression is evaluated before the symbol is defined, so "n = n + 1" reads the old value.
  Value v = evaluate(0);
  Symbol* s = defineSymbol(name, SymKind::Constant);
  s->value = v;
  s->redefinable = true;
}

// Numbers the names from 0 upward, and a value given with "=" restarts the count there: a, b = 5,
// c get 0, 5 and 6. A value that is not constant leaves the count as it was.
void doEnum() {
  int64_t next = 0;
  for (;;) {
    Token t = A->lex.next(false);
    // Anything but a name ends the list, also after a trailing comma, and is left for the caller.
    if (t.kind != TokKind::Name) {
      A->lex.pushBack(t);
      break;
    }
    std::string name(t.text);
    Token eq = A->lex.next();
    if (eq.is('=')) {
      Value v = evaluate(0);
      if (v.isConst()) next = v.num;
    } else {
      A->lex.pushBack(eq);
    }
    Symbol* s = defineSymbol(name, SymKind::Constant);
    s->value = Value{};
    s->value.flags = kVConst;
    s->value.num = next++;
    s->redefinable = true;
    if (!moreItems()) break;
  }
}

void doTypedef(std::string_view name) {
  // The operand is evaluated first, so it cannot refer to the definition being made. If it is not
  // a type, the name is still defined, but no type is assigned to it here.
  Value v = evaluate(0);
  Symbol* s = defineSymbol(name, SymKind::Typedef);
  if (!(v.flags & kVTypeValue)) {
    report(32014);
    return;
  }
  s->type = v.type;
  s->structType = v.structType;
}

}  // namespace kasm
