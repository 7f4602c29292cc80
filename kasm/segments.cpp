// SEGMENT, ENDS, GROUP, ASSUME and the use-size directives.
#include "kasm/assembler.h"
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/expr.h"
#include "kasm/handlers.h"
#include "kasm/high_level.h"
#include "kasm/simplified_segments.h"
#include "kasm/statement.h"
#include "rtl/names.h"

namespace kasm {

namespace {

// Opens and closes segments, collects them into groups and records what each segment register is
// assumed to address. doSegment gathers the written attributes in a SegAttrs, where -1 means "not
// given", and either stores them at the first opening of a pass or checks them on a reopening.
// A->curSeg is the open segment; closeOpenSegment has to save its location before another one
// opens, because reopening continues from the saved size. GROUP and ASSUME may name a segment
// before its SEGMENT: they leave an AssumedFrame symbol that doSegment later turns into a segment.
struct SegAttrs {
  int align = -1, combine = -1, use = -1;
  bool at = false;
  uint16_t atFrame = 0;
  bool placeAt = false;
  uint32_t placeAddress = 0;
  bool hasClass = false;
  std::string className;
};

void parseAttributes(SegAttrs& a) {
  for (;;) {
    Token t = A->lex.next();
    if (t.kind == TokKind::End) return;
    setCurrentToken(t.text, false);
    if (t.kind == TokKind::String) {
      if (a.hasClass) report(32112, t.text);
      a.hasClass = true;
      a.className = stringContents(t.text);
      continue;
    }
    if (t.kind != TokKind::Name) {
      report(32000, t.text);
      A->lex.skipToEnd();
      return;
    }
    // A keyword's kind selects the SegAttrs field and v is the value stored there. A second word
    // of the same kind is reported, and the last one wins.
    struct W {
      const char* w;
      int kind;  // 0 combine, 1 align, 2 use
      int v;
    };
    static const W words[] = {
        {"PRIVATE", 0, 0}, {"PUBLIC", 0, 2}, {"MEMORY", 0, 1}, {"STACK", 0, 5}, {"COMMON", 0, 6},
        {"BYTE", 1, 1},    {"WORD", 1, 2},   {"DWORD", 1, 5},  {"PARA", 1, 3},  {"PAGE", 1, 4},
        {"USE16", 2, 16},  {"USE32", 2, 32}, {"FLAT", 2, 32},
    };
    bool done = false;
    for (const W& w : words) {
      if (!isWord(t, w.w)) continue;
      done = true;
      if (w.kind == 0) {
        if (a.combine >= 0) report(32114, t.text);
        a.combine = w.v;
      } else if (w.kind == 1) {
        if (a.align >= 0) report(32113, t.text);
        a.align = w.v;
      } else {
        if (a.use >= 0) report(13025, t.text);
        a.use = w.v;
        // The 32-bit words need this CPU bit; without it the error is reported, but the setting is
        // still recorded.
        if (w.v == 32 && !(A->cpuMask & 0x0100)) report(23034);
      }
      break;
    }
    if (done) continue;
    if (isWord(t, "AT")) {
      // AT shares the combine field, so it clashes with PUBLIC, STACK and the like, in either
      // order.
      if (a.combine >= 0) report(32114, t.text);
      a.combine = 0;
      a.at = true;
      Value v = evaluate(0);
      if (!v.isConst()) report(32116);
      else a.atFrame = static_cast<uint16_t>(v.num);
      continue;
    }
    if (isWord(t, "PLACE_AT")) {
      Token n = A->lex.peek();
      if (isWord(n, "NO")) {
        A->lex.next();
        // "NO" is kept as an address of all ones with placeAt set, so it cannot be told from that
        // address given as a number.
        a.placeAt = true;
        a.placeAddress = 0xFFFFFFFFu;
        continue;
      }
      Value v = evaluate(0);
      if (!v.isConst()) report(32167);
      a.placeAt = true;
      a.placeAddress = static_cast<uint32_t>(v.num);
      continue;
    }
    if (isWord(t, "READONLY")) {
      report(13024, t.text);
      continue;
    }
    // Comes after the table, so the type names that are valid alignments never get here; the
    // remaining ones receive a more exact error than 32000.
    ExprKeyword k = findExprKeyword(t.text, A->cpuMask);
    if (k.kind == ExprKw::TypeName) {
      report(32115, t.text);
      continue;
    }
    report(32000, t.text);
  }
}

}  // namespace

// Does nothing when no segment is open. closeChunk runs while curSeg is still set, and
// A->wordSize32 is left as it is.
void closeOpenSegment() {
  if (!A->curSeg) return;
  closeChunk();
  SegmentInfo* si = A->curSeg->segInfo.get();
  si->size = si->loc;
  // loc may end below a position reached earlier, so the highest one is kept apart from size,
  // which is only the point where a reopening resumes.
  if (si->loc > si->highest) si->highest = si->loc;
  A->curSeg = nullptr;
}

void doSegment(std::string_view name) {
  if (A->curStruct) {
    report(32119);
    A->lex.skipToEnd();
    return;
  }
  if (A->curSeg) {
    // A segment opened by a simplified directive ends by itself when the next one starts; one
    // opened by SEGMENT needs its ENDS first.
    if (A->curSeg->segInfo->simplified) closeOpenSegment();
    else {
      report(32041, A->curSeg->name);
      A->lex.skipToEnd();
      return;
    }
  }
  SegAttrs a;
  parseAttributes(a);
  Symbol* s = A->symbols.find(name);
  if (s && s->kind != SymKind::Segment && s->kind != SymKind::Forward && s->kind != SymKind::AssumedFrame) {
    if (s->pass == A->pass) report(1016, name);
    report(32036, name);
    return;
  }
  if (!s) s = A->symbols.create(name);
  if (!s->segInfo) s->segInfo = std::make_unique<SegmentInfo>();
  // Index 0 marks a segment not yet numbered, which includes a record that doGroup made in
  // advance. Numbers start at 1 and follow the order of the first SEGMENT, not that of the GROUP
  // lists.
  if (s->segInfo->index == 0) {
    A->segments.push_back(s);
    s->segInfo->index = static_cast<int>(A->segments.size());
  }
  s->kind = SymKind::Segment;
  s->pass = A->pass;
  SegmentInfo* si = s->segInfo.get();
  if (!si->definedThisPass) {
    // First opening in this pass: the attributes are set (again).
    si->definedThisPass = true;
    // The default 3 is the value the keyword table gives for PARA, and the combine default 0 below
    // is PRIVATE.
    si->align = static_cast<uint8_t>(a.align >= 0 ? a.align : 3);
    si->combine = static_cast<uint8_t>(a.combine >= 0 ? a.combine : 0);
    si->at = a.at;
    si->atFrame = a.atFrame;
    // Without USE16 or USE32 a segment is 32-bit only if the CPU allows it and no memory model was
    // given.
    bool defaultUse32 = (A->cpuMask & 0x0100) && !A->modelGiven;
    si->use32 = a.use >= 0 ? a.use == 32 : defaultUse32;
    si->placeAt = a.placeAt;
    si->placeAddress = a.placeAddress;
    si->hasClass = a.hasClass;
    si->className = a.className;
    si->loc = 0;
    si->highest = 0;
  } else {
    // Only attributes written again are compared, so a bare "name SEGMENT" always matches. AT is
    // exempt from the combine test because it stores 0 there itself. On a mismatch the first
    // attributes stay.
    if ((a.align >= 0 && a.align != si->align) || (a.combine >= 0 && a.combine != si->combine && !a.at) ||
        (a.use >= 0 && (a.use == 32) != si->use32) || (a.hasClass && (!si->hasClass || a.className != si->className)))
      report(32117, name);
    si->loc = si->size;
  }
  // Set at every opening, since the next doSegment reads it to decide whether it may close this
  // segment unasked.
  si->simplified = takeSimplifiedMark();
  if (si->use32) A->any32 = true;
  A->curSeg = s;
  A->wordSize32 = si->use32;
}

void doEnds(std::string_view name) {
  // An open structure takes the ENDS before any segment does. It is closed even under a wrong
  // name, whereas a wrong name leaves a segment open.
  if (A->curStruct) {
    if (!rtl::namesEqual(name, A->curStruct->name, A->symbols.caseSensitive())) report(32046, name);
    Symbol* st = A->curStruct;
    st->structSize = A->structLoc;
    A->curStruct = nullptr;
    return;
  }
  if (!A->curSeg) {
    report(32042);
    return;
  }
  if (!rtl::namesEqual(name, A->curSeg->name, A->symbols.caseSensitive())) {
    report(32044, name);
    return;
  }
  // An unfinished procedure or block is reported, yet the segment is closed; the procedure stays
  // on A->procs.
  if (!A->procs.empty()) report(13213, A->procs.back().sym->name);
  if (highLevelBlockOpen()) report(1029);
  closeOpenSegment();
}

void doGroup(std::string_view name) {
  Symbol* g = A->symbols.find(name);
  if (g && g->kind != SymKind::Group && g->kind != SymKind::Forward && g->kind != SymKind::AssumedFrame) {
    report(g->pass == A->pass ? 32003 : 32036, name);
    A->lex.skipToEnd();
    return;
  }
  if (!g) g = A->symbols.create(name);
  // The record is made once, so a further GROUP line with the same name adds members to the same
  // group.
  if (!g->groupInfo) {
    g->groupInfo = std::make_unique<GroupInfo>();
    A->groups.push_back(g);
    g->groupInfo->index = static_cast<int>(A->groups.size());
  }
  g->kind = SymKind::Group;
  g->pass = A->pass;
  for (;;) {
    Token t = A->lex.next();
    if (t.kind != TokKind::Name) {
      setCurrentToken(t.text, t.kind == TokKind::End);
      report(32016);
      A->lex.pushBack(t);
      break;
    }
    Symbol* s = A->symbols.find(t.text);
    if (!s) {
      s = A->symbols.create(t.text);
      s->kind = SymKind::AssumedFrame;
    }
    if (s->kind == SymKind::Forward) s->kind = SymKind::AssumedFrame;
    if (s->kind != SymKind::Segment && s->kind != SymKind::AssumedFrame) {
      report(32016, t.text);
    } else {
      if (!s->segInfo) {
        // A member named before its SEGMENT: give it its record now so
        // that the group membership is kept; it becomes a segment when
        // it is defined.
        s->segInfo = std::make_unique<SegmentInfo>();
        // Zero tells doSegment that this segment still has to be numbered and added to
        // A->segments.
        s->segInfo->index = 0;
      }
      // A segment belongs to one group at most; on a conflict the first group keeps it.
      if (s->segInfo->group && s->segInfo->group != g) report(32118, t.text);
      else {
        s->segInfo->group = g;
        bool have = false;
        // The same member may be named again, on another line or in a later pass, and must not be
        // listed twice.
        for (Symbol* m : g->groupInfo->members) have |= m == s;
        if (!have) g->groupInfo->members.push_back(s);
      }
    }
    Token c = A->lex.next();
    if (!c.is(',')) {
      A->lex.pushBack(c);
      break;
    }
  }
}

void doAssume() {
  // Covers one directive only: a register named twice in it is reported, and the later assumption
  // holds.
  bool seen[6] = {};
  for (;;) {
    Token t = A->lex.next();
    setCurrentToken(t.text, t.kind == TokKind::End);
    if (t.kind == TokKind::Name && rtl::namesEqual(t.text, "NOTHING")) {
      // NOTHING without a register clears the assumptions of all registers.
      for (auto& a : A->assume) a = nullptr;
    } else {
      ExprKeyword k = t.kind == TokKind::Name ? findExprKeyword(t.text, A->cpuMask) : ExprKeyword{};
      if (k.kind != ExprKw::Register || k.regClass != RegClass::Seg) {
        report(32019);
        A->lex.skipToEnd();
        return;
      }
      if (seen[k.reg]) report(13018, t.text);
      seen[k.reg] = true;
      if (!expect(':')) {
        A->lex.skipToEnd();
        return;
      }
      Token v = A->lex.peek();
      if (v.kind == TokKind::Name && rtl::namesEqual(v.text, "NOTHING")) {
        A->lex.next();
        A->assume[k.reg] = nullptr;
      } else if (v.kind == TokKind::Name && findExprKeyword(v.text, A->cpuMask).kind == ExprKw::None) {
        A->lex.next();
        // The token after the name decides: a comma or the end means a plain segment or group
        // name, anything else means the name only starts an expression.
        Token after = A->lex.peek();
        Symbol* s = A->symbols.find(v.text);
        if (after.kind == TokKind::End || after.is(',')) {
          if (!s) {
            s = A->symbols.create(v.text);
            s->kind = SymKind::AssumedFrame;
          }
          if (s->kind == SymKind::Forward) s->kind = SymKind::AssumedFrame;
          // A name that no pass defined as a segment or group.
          if (s->kind == SymKind::AssumedFrame && A->pass > 0) reportUndefined(s);
          if (s->kind == SymKind::Segment || s->kind == SymKind::Group || s->kind == SymKind::AssumedFrame) {
            A->assume[k.reg] = s;
          } else if (s->kind == SymKind::External || s->kind == SymKind::Label) {
            report(32017, v.text);
          } else {
            report(32017, v.text);
          }
        } else {
          A->lex.pushBack(v);
          // Both tokens have been looked at already, so the lexer is set back to the start of the
          // name and evaluate sees the whole expression.
          A->lex.setPosition(v.start);
          Value e = evaluate(0);
          // Only an expression that yields the segment base of a symbol is accepted; otherwise the
          // register keeps its former assumption.
          if (e.reloc == Reloc::SegBase && e.sym) A->assume[k.reg] = e.sym;
          else report(32018);
        }
      } else {
        Value e = evaluate(0);
        if (e.reloc == Reloc::SegBase && e.sym) A->assume[k.reg] = e.sym;
        else report(32018);
      }
    }
    Token c = A->lex.next();
    if (!c.is(',')) {
      A->lex.pushBack(c);
      break;
    }
  }
}

void doUseSize(int bits) {
  if (bits == 32 && !(A->cpuMask & 0x0100)) report(23034);
  A->wordSize32 = bits == 32;
  // Only set here, never cleared, so switching back to 16 bits leaves the wider value range that
  // doPublic allows.
  if (bits == 32) A->any32 = true;
}

// Procedure frames depend on this for the size of the saved BP and for the choice of BP or EBP, so
// it must not change between PROC and the epilogue.
void doUseStack(int bits) { A->stack32 = bits == 32; }

}  // namespace kasm
