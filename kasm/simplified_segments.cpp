// The simplified segment directives: each writes ordinary segment, group
// and ASSUME text and assembles it as generated text; the segments opened
// this way are closed automatically by the next segment and by END.
#include "kasm/simplified_segments.h"

#include <cstdio>
#include <string>

#include "kasm/assembler.h"
#include "kasm/diagnostics.h"
#include "kasm/expr.h"
#include "kasm/statement.h"
#include "rtl/names.h"

namespace kasm {

namespace {

struct Model {
  bool given = false;
  int codeSize = 0;
  int dataSize = 0;
  bool tiny = false;
  bool farStack = false;
  Language language = Language::None;
  bool startup = false;
  bool segmentMark = false;
};

Model model;

struct ModelWord {
  const char* word;
  int codeSize, dataSize;
  bool tiny;
};
const ModelWord kModels[] = {
    {"TINY", 0, 0, true},    {"SMALL", 0, 0, false}, {"MEDIUM", 1, 0, false},
    {"COMPACT", 0, 1, false}, {"LARGE", 1, 1, false}, {"HUGE", 1, 2, false},
};

// A predefined text equate (@CODE, @DATA, ...): like /d, set in the first
// pass only.
void defineEquate(const char* name, const std::string& text) {
  if (A->pass == 0) defineInitialText(name, text);
}

void model_(std::string& text) {
  if (model.given) {
    report(32140);
    A->lex.skipToEnd();
    return;
  }
  model.given = true;
  A->modelGiven = true;
  bool medium = false;
  for (;;) {
    Token t = A->lex.next();
    if (t.kind == TokKind::End) break;
    Language lang;
    bool known = false;
    if (languageWord(t, lang)) {
      model.language = lang;
      known = true;
    }
    for (const ModelWord& m : kModels)
      if (!known && isWord(t, m.word)) {
        model.codeSize = m.codeSize;
        model.dataSize = m.dataSize;
        model.tiny = m.tiny;
        medium = rtl::namesEqual(m.word, "MEDIUM");
        known = true;
      }
    if (isWord(t, "FARSTACK")) {
      model.farStack = true;
      known = true;
    }
    if (isWord(t, "NEARSTACK") || isWord(t, "OS_DOS")) known = true;
    if (!known) report(32030, t.text);
    Token c = A->lex.next();
    if (c.kind == TokKind::End) break;
    if (!c.is(',')) {
      report(32024, c.text);
      A->lex.skipToEnd();
      break;
    }
  }
  text = "?_DUMMY\tSEGMENT BYTE\n?_DUMMY\tENDS\nDGROUP\tGROUP\t?_DUMMY\nASSUME\tds:DGROUP,";
  text += medium ? "ss:DGROUP,cs:DGROUP\n" : "es:DGROUP\n";
}

// An optional segment name after .CODE or .FARDATA.
std::string segmentName(const std::string& fallback) {
  Token t = A->lex.next(false);
  if (t.kind == TokKind::Name) return std::string(t.text);
  A->lex.pushBack(t);
  return fallback;
}

void code(std::string& text) {
  std::string def = model.codeSize ? A->baseName + "_TEXT" : std::string("_TEXT");
  std::string name = segmentName(def);
  if (model.tiny) {
    defineEquate("@CODE", "DGROUP");
    text = "DGROUP GROUP " + name + "\n" + name + " SEGMENT WORD PUBLIC 'CODE'\nASSUME cs:DGROUP\n";
    return;
  }
  defineEquate("@CODE", name);
  text = name + " SEGMENT WORD PUBLIC 'CODE'\nASSUME cs:" + name + "\n";
}

void data(int sub, std::string& text) {
  struct Row {
    const char* equate;
    const char* text;
  };
  static const Row rows[] = {
      {"@DATA", "_DATA\tSEGMENT\tWORD\tPUBLIC\t'DATA'\nDGROUP\tGROUP\t_DATA\n"},
      {"@CONST", "CONST\tSEGMENT\tWORD\tPUBLIC\t'CONST'\nDGROUP\tGROUP\tCONST\n"},
      {"@DATA?", "_BSS\tSEGMENT\tWORD\tPUBLIC\t'BSS'\nDGROUP\tGROUP\t_BSS\n"},
  };
  const Row& r = rows[sub - kSimData];
  // The near data segments are always members of DGROUP, to which DS is
  // assumed and from which their offsets are measured: so their equates
  // name the group in every model. "mov ax, @DATA" / "mov ds, ax" then
  // loads the base the offsets need, also when .STACK put the stack
  // segment first in the group.
  defineEquate(r.equate, "DGROUP");
  text = r.text;
}

void stack(std::string& text) {
  defineEquate("@STACK", model.tiny ? "DGROUP" : "STACK");
  long size = 1024;
  if (!A->lex.atLineEnd()) {
    Value v = evaluate(0);
    if (!v.isConst()) report(32154);
    else size = static_cast<long>(v.num);
  }
  text = "STACK SEGMENT PARA STACK 'STACK'\nDGROUP GROUP STACK\nDB " + std::to_string(size) + " DUP(?)\n";
}

void farData(int sub, std::string& text) {
  bool bss = sub == kSimFarBss;
  if (model.dataSize == 0) report(32138);
  std::string name = segmentName(bss ? "FAR_BSS" : "FAR_DATA");
  text = name + "\tSEGMENT\tPARA 'FAR_" + (bss ? "BSS'\n" : "DATA'\n");
  defineEquate(bss ? "@FARDATA?" : "@FARDATA", name);
}

bool in32BitSegment() { return A->curSeg && A->curSeg->segInfo->use32; }

void startup(std::string& text) {
  if (in32BitSegment()) report(32162);
  model.startup = true;
  if (model.farStack) {
    text = "@Startup:\nmov dx,DGROUP\nmov ds,dx\n";
  } else if (A->cpuMask & 0x0004) {
    text = "@Startup:\nmov dx,DGROUP\nmov ds,dx\nmov bx,ss\nsub bx,dx\nshl bx,4\nmov ss,dx\nadd sp,bx\n";
  } else {
    text = "@Startup:\nmov dx,DGROUP\nmov ds,dx\nmov bx,ss\nsub bx,dx\nshl bx,1\nshl bx,1\nshl bx,1\nshl bx,1\n"
           "cli\nmov ss,dx\nadd sp,bx\nsti\n";
  }
}

void exit_(std::string& text) {
  if (in32BitSegment()) report(32162);
  if (A->lex.atLineEnd()) {
    text = "mov ah,4Ch\nint 21h\n";
    return;
  }
  Value v = evaluate(0);
  if (!v.isConst()) report(32154);
  char b[32];
  std::snprintf(b, sizeof b, "mov ax,%Xh\nint 21h\n", static_cast<unsigned>(0x4C00 + (v.num & 0xFF)));
  text = b;
}

}  // namespace

int modelCodeSize() { return model.codeSize; }
int modelDataSize() { return model.dataSize; }
Language modelLanguage() { return model.language; }
bool startupInEffect() { return model.startup; }

bool takeSimplifiedMark() {
  bool m = model.segmentMark;
  model.segmentMark = false;
  return m;
}

void resetModelForPass() { model = Model{}; }

void doSimplified(int sub) {
  std::string text;
  if (sub == kSimModel) {
    model_(text);
  } else {
    if (!model.given) report(1026);
    model.segmentMark = true;
    switch (sub) {
      case kSimCode: code(text); break;
      case kSimData: case kSimConst: case kSimBss: data(sub, text); break;
      case kSimStack: stack(text); break;
      case kSimFarData: case kSimFarBss: farData(sub, text); break;
      case kSimStartup: startup(text); break;
      case kSimExit: exit_(text); break;
      default: break;
    }
  }
  if (!text.empty()) pushGeneratedText(std::move(text));
}

}  // namespace kasm
