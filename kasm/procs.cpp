// Labels, PROC and ENDP with arguments, LOCAL and USES, and PROTO.
#include <algorithm>

#include "kasm/assembler.h"
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/encoding.h"
#include "kasm/expr.h"
#include "kasm/handlers.h"
#include "kasm/listing.h"
#include "kasm/simplified_segments.h"
#include "kasm/statement.h"
#include "kasm_texts.h"
#include "rtl/names.h"

namespace kasm {

namespace {

// For these languages doProc mirrors the argument offsets, so that the first argument gets the
// highest one.
bool reversedArgs(Language l) { return l == Language::Basic || l == Language::Fortran || l == Language::Pascal; }

// Register codes for USES: 0-7 16-bit, 8-15 32-bit, 16-21 segment registers.
int usesCode(const Token& t) {
  // Returns -1 for anything that is not one of these registers, which readUses takes as the end of
  // its list. The lookup goes through the CPU mask, so the result depends on the processor
  // selected at this point.
  if (t.kind != TokKind::Name) return -1;
  ExprKeyword k = findExprKeyword(t.text, A->cpuMask);
  if (k.kind != ExprKw::Register) return -1;
  if (k.regClass == RegClass::R16) return k.reg;
  if (k.regClass == RegClass::R32) return 8 + k.reg;
  if (k.regClass == RegClass::Seg) return 16 + k.reg;
  return -1;
}

void emit(std::initializer_list<uint8_t> bytes) {
  std::vector<uint8_t> b(bytes);
  emitBytes(b.data(), b.size());
}

// Operand-size prefix for a register of the other size than the segment's.
void sizePrefix(bool wide) {
  // The writer may leave the instruction empty when no prefix is needed; nothing is emitted then.
  Insn in;
  writeOperandSizePrefix(in, wide ? 4 : 2);
  if (in.n) emitInsn(in);
}

// Register codes: 0-7 16-bit, 8-15 32-bit, 16-21 segment registers.
void pushReg(int code, bool pop) {
  // Code 10 is register 2 of the 32-bit class and is written with size 4; code 19 is segment
  // register 3. The listing text is opened before the bytes are emitted and closed after them.
  Insn in;
  RegClass cls = code < 8 ? RegClass::R16 : code < 16 ? RegClass::R32 : RegClass::Seg;
  listAdded(pop ? "pop" : "push", registerName(cls, code < 16 ? code & 7 : code - 16), '-');
  if (code < 16) writePushPopRegister(in, code & 7, code >= 8 ? 4 : 2, pop);
  else writePushPopSegment(in, code - 16, pop);
  emitInsn(in);
  listAddedEnd();
}

// The frame registers in the listing: BP and SP, or EBP and ESP.
const char* framePointer() { return A->stack32 ? "ebp" : "bp"; }
const char* stackPointer() { return A->stack32 ? "esp" : "sp"; }

// Both doProc and doLocal ask for the frame; the flag makes the second request do nothing, so a
// procedure with arguments and locals gets a single push and mov.
void emitPrologue(ProcFrame& f) {
  if (f.frameEmitted) return;
  f.frameEmitted = true;
  listAdded("push", framePointer(), '-');
  sizePrefix(A->stack32);
  emit({0x55});  // push bp
  listAdded("mov", std::string(framePointer()) + ", " + stackPointer(), '-');
  sizePrefix(A->stack32);
  emit({0x8B, 0xEC});  // mov bp, sp
  listAddedEnd();
}

// A negative delta reserves stack space, which is how doLocal uses it.
void emitAddSp(int32_t delta) {
  Insn in;
  listAdded("add", std::string(stackPointer()) + ", " + listNumber(delta), '-');
  writeAddSp(in, delta, A->stack32);
  emitInsn(in);
  listAddedEnd();
}

// One argument or local variable as written; count is the number in brackets, or 1 without them.
struct FrameItem {
  std::string name;
  uint32_t type;
  Symbol* structType;
  uint32_t count;
};

// Reads "name[count]:type, ..." argument or local lists.
std::vector<FrameItem> readArgList(bool locals) {
  // An item without a type is a word, or a dword when the word size is 32 bits. A bad count is
  // reported and stays 1, so the sizes computed later remain usable.
  std::vector<FrameItem> out;
  for (;;) {
    Token n = A->lex.next();
    if (n.kind == TokKind::End) break;
    if (n.kind != TokKind::Name) {
      report(32000, n.text);
      A->lex.skipToEnd();
      break;
    }
    FrameItem a{std::string(n.text), A->wordSize32 ? kTypeDword : kTypeWord, nullptr, 1};
    Token t = A->lex.next();
    if (t.is('[')) {
      Value c = evaluate(0);
      if (!c.isConst() || c.num <= 0) report(32169);
      else a.count = static_cast<uint32_t>(c.num);
      expect(']');
      t = A->lex.next();
    }
    if (t.is(':')) {
      Value ty = evaluate(0);
      if (ty.flags & kVTypeValue) {
        a.type = ty.type;
        a.structType = ty.structType;
      } else if (!(ty.flags & kVUndef)) {
        report(32014);
      }
      t = A->lex.next();
    }
    out.push_back(a);
    // Item 1000 is the first to trigger the error, and the rest of the line is dropped.
    if (out.size() > 999) {
      report(32171);
      A->lex.skipToEnd();
      break;
    }
    if (!t.is(',')) {
      // The token that ends the list goes back to the lexer for whoever reads on.
      A->lex.pushBack(t);
      break;
    }
  }
  (void)locals;
  return out;
}

// The registers after USES, in the order they are pushed.
void readUses(std::vector<int>& uses) {
  // Only peeks at first, so the word that ends the list stays in the lexer for doProc or doProto.
  for (;;) {
    Token r = A->lex.peek();
    int code = usesCode(r);
    if (code < 0) break;
    A->lex.next();
    // Popping CS is impossible, so a procedure cannot save it.
    if (code == 17) report(32141);
    else if (std::find(uses.begin(), uses.end(), code) == uses.end()) uses.push_back(code);
  }
  // Sorting makes the push order independent of the order written: codes 6, 0, 19 become 0, 6, 19.
  // It also lets doProc compare the list with that of the prototype directly.
  std::sort(uses.begin(), uses.end());
}

// Rounds the whole item up to stack units, not each element. Three bytes with 2-byte units take (3
// + 1) / 2 * 2 = 4 bytes, not 6.
uint32_t argSize(const FrameItem& a) {
  uint32_t unit = A->wordSize32 ? 4 : 2;
  uint32_t size = (a.structType && a.structType->kind == SymKind::Struct) ? a.structType->structSize : typeSize(a.type);
  size *= a.count;
  return (size + unit - 1) / unit * unit;
}

// A name that is already an argument or local is simply overwritten, so different procedures can
// reuse it. A name defined as anything else is reported and keeps its meaning.
void defineFrameSymbol(const FrameItem& a, int32_t offset, uint32_t size) {
  Symbol* s = A->symbols.find(a.name);
  if (!s || s->kind == SymKind::Forward || s->kind == SymKind::ProcArg) {
    if (!s) s = A->symbols.create(a.name);
  } else {
    report(32003, a.name);
    return;
  }
  s->kind = SymKind::ProcArg;
  s->pass = A->pass;
  s->frameOffset = offset;
  s->type = a.type;
  s->structType = a.structType;
  s->sizeOf = size;
}

}  // namespace

// Each "@@" gets a name of its own from a running counter in hexadecimal, so counter 10 gives
// "?A@" and repeated anonymous labels do not collide.
void doColon(std::string_view name, int) {
  if (name == "@@") {
    char buf[32];
    std::snprintf(buf, sizeof buf, "?%X@", static_cast<unsigned>(A->anonLabels++));
    defineLabelAt(A->symbols.findOrCreate(buf), kTypeNear);
    return;
  }
  Symbol* s = A->symbols.findOrCreate(labelStorageName(name));
  defineLabelAt(s, kTypeNear);
}

void doLabel(std::string_view name) {
  Value ty = evaluate(0);
  uint32_t type = kTypeNear;
  if (ty.flags & kVTypeValue) type = ty.type;
  else if (!(ty.flags & kVUndef)) report(32014);
  // Inside a structure the name becomes a field at the current offset. The offset is not advanced,
  // so the next field shares the same place.
  if (A->curStruct) {
    Symbol* f = defineSymbol(name, SymKind::StructField);
    f->offset = A->structLoc;
    f->type = type;
    f->structType = ty.structType;
    f->owner = A->curStruct;
    return;
  }
  Symbol* s = A->symbols.findOrCreate(labelStorageName(name));
  defineLabelAt(s, type);
  s->structType = ty.structType;
  s->isData = !isCodeType(type);
}

// Also marks the innermost open procedure as having local labels. Outside a procedure the error is
// reported, and the label is defined from the rest of the statement.
void doLLabel(std::string_view name) {
  if (A->procs.empty()) report(23033);
  else A->procs.back().sym->hasLocalLabels = true;
  Value ty = evaluate(0);
  uint32_t type = (ty.flags & kVTypeValue) ? ty.type : kTypeNear;
  Symbol* s = A->symbols.findOrCreate(labelStorageName(name, true));
  defineLabelAt(s, type);
}

void doProc(std::string_view name) {
  if (A->procs.size() >= 10) report(1022, "10");
  ProcFrame f;
  f.sequence = A->procSequence++;
  Symbol* s = A->symbols.findOrCreate(name);
  ProtoInfo* proto = s->proto.get();
  // The distance comes from an earlier prototype if there is one, otherwise from the memory model;
  // a NEAR or FAR word below overrides either.
  bool far = proto && proto->defined ? isFarType(proto->distance) : modelCodeSize() == 1;
  bool distanceGiven = false;
  Language lang = modelLanguage();
  // Needed beside lang, which already holds the model's language: only a language written on this
  // line is stored in the symbol and compared with the prototype.
  bool langGiven = false;
  int visibility = 0;
  std::vector<int> uses;
  std::vector<FrameItem> args;
  for (;;) {
    Token t = A->lex.next();
    if (t.kind == TokKind::End) break;
    if (isWord(t, "NEAR") || isWord(t, "NEAR16") || isWord(t, "NEAR32")) {
      far = false;
      distanceGiven = true;
    } else if (isWord(t, "FAR") || isWord(t, "FAR16") || isWord(t, "FAR32")) {
      far = true;
      distanceGiven = true;
    } else if (languageWord(t, lang)) {
      langGiven = true;
    } else if (isWord(t, "PUBLIC")) {
      visibility = 1;
    } else if (isWord(t, "PRIVATE")) {
      visibility = 2;
    } else if (isWord(t, "USES")) {
      readUses(uses);
    } else if (t.kind == TokKind::Name) {
      // The first name that is none of the words above starts the argument list, so attributes
      // have to come before the arguments.
      A->lex.pushBack(t);
      args = readArgList(false);
      break;
    } else if (t.is(',')) {
      continue;
    } else {
      report(32000, t.text);
      A->lex.skipToEnd();
      break;
    }
  }
  (void)distanceGiven;
  f.far = far;
  f.lang = lang;
  f.uses = uses;
  // The label, the frame, the procedure stack.
  defineLabelAt(s, far ? kTypeFar : kTypeNear);
  s->isProc = true;
  if (langGiven) {
    s->lang = lang;
    s->langSet = true;
  }
  if (visibility == 1 && A->pass == 1) {
    A->publics.add(s);
    s->isPublic = true;
  }
  // The return address takes 2 bytes for a near 16-bit procedure, 4 for a far one, and twice that
  // with 32-bit words. The saved frame pointer adds its own size, which depends on the stack and
  // not on the word size.
  uint32_t ret = (A->wordSize32 ? 4 : 2) * (far ? 2 : 1);
  uint32_t saved = A->stack32 ? 4 : 2;
  uint32_t total = 0;
  for (const FrameItem& a : args) total += argSize(a);
  // Two word arguments of a near 16-bit procedure have total 4 and start above 2 + 2 bytes. In the
  // normal order they get offsets 4 and 6; in the reversed order the first gets 4 - 0 - 2 + 4 = 6
  // and the second 4.
  uint32_t off = 0;
  for (const FrameItem& a : args) {
    uint32_t size = argSize(a);
    uint32_t pos = reversedArgs(lang) ? total - off - size : off;
    defineFrameSymbol(a, static_cast<int32_t>(pos + ret + saved), size);
    off += size;
  }
  f.argSize = total;
  f.sym = s;
  A->procs.push_back(f);
  if (proto && proto->defined) {
    // Differences are only reported; the frame and label built above keep what the PROC line says.
    // The item is a key for uiText, not the text shown.
    auto differ = [&](const char* item) { report(23030, uiText(item)); };
    if (isFarType(proto->distance) != far) differ("protoCodeSize");
    if (langGiven && proto->lang != lang) differ("protoLanguage");
    if (visibility && proto->visibility && visibility != proto->visibility) differ("protoPublic");
    if (proto->uses != uses) differ("protoUses");
    // The counts must agree before the loops below may index the prototype's lists with the
    // positions of args.
    if (proto->argTypes.size() != args.size()) {
      differ("protoArgCount");
    } else {
      for (size_t i = 0; i < args.size(); ++i)
        if (proto->argCounts[i] != args[i].count) differ("protoBracket");
      for (size_t i = 0; i < args.size(); ++i)
        if (typeValue(proto->argTypes[i]) != typeValue(args[i].type)) differ("protoArgType");
    }
  }
  // Must follow the push, because it sets the flag in the stored copy of the frame. Without
  // arguments the frame waits for a LOCAL.
  if (!args.empty()) emitPrologue(A->procs.back());
}

// Expects an open procedure. The USES pushes are held back until the first statement that is not
// LOCAL, so the saved registers lie below the local variables.
void beforeStatementInProc(bool isLocal) {
  ProcFrame& f = A->procs.back();
  if (f.usesPushed || isLocal) return;
  f.usesPushed = true;
  for (int code : f.uses) pushReg(code, false);
}

void doLocal() {
  if (A->procs.empty()) {
    report(32168);
    A->lex.skipToEnd();
    return;
  }
  ProcFrame& f = A->procs.back();
  // Once the registers are pushed, lowering the stack pointer further would put locals below them
  // and break the pops in the epilogue.
  if (f.usesPushed) {
    report(32170);
    A->lex.skipToEnd();
    return;
  }
  std::vector<FrameItem> locals = readArgList(true);
  uint32_t total = 0;
  for (const FrameItem& a : locals) {
    uint32_t size = argSize(a);
    total += size;
    // The total already includes this item, so the offset is that of its lowest byte: two words
    // get -2 and -4. A second LOCAL continues below, because localSize holds what earlier ones
    // took.
    defineFrameSymbol(a, -static_cast<int32_t>(f.localSize + total), size);
  }
  emitPrologue(f);
  f.localSize += total;
  if (total) emitAddSp(-static_cast<int32_t>(total));
}

// Pops the registers in reverse order and then undoes the frame. The ProcFrame is not changed, so
// calling this again for another return gives the same sequence.
void emitProcEpilogue() {
  if (A->procs.empty()) return;
  ProcFrame& f = A->procs.back();
  for (auto it = f.uses.rbegin(); it != f.uses.rend(); ++it) pushReg(*it, true);
  if (f.frameEmitted) {
    // The stack pointer has to be restored only if locals lowered it; otherwise it already points
    // at the saved frame pointer after the pops.
    if (f.localSize) {
      listAdded("mov", std::string(stackPointer()) + ", " + framePointer(), '-');
      sizePrefix(A->stack32);
      emit({0x8B, 0xE5});  // mov sp, bp
    }
    listAdded("pop", framePointer(), '-');
    sizePrefix(A->stack32);
    emit({0x5D});  // pop bp
    listAddedEnd();
  }
}

// Closes the innermost procedure even if the name does not match, so one wrong name does not leave
// it open. No code is emitted here.
void doEndp(std::string_view name) {
  if (A->procs.empty()) {
    report(32043);
    return;
  }
  if (!rtl::namesEqual(name, A->procs.back().sym->name, A->symbols.caseSensitive())) report(32045, name);
  A->procs.pop_back();
}

void doProto(std::string_view name) {
  Symbol* s = A->symbols.findOrCreate(name);
  ProtoInfo p;
  p.defined = true;
  // Without a distance word the prototype is near, whatever the memory model says.
  p.distance = kTypeNear;
  for (;;) {
    Token t = A->lex.next();
    if (t.kind == TokKind::End) break;
    Language l;
    if (isWord(t, "NEAR")) p.distance = kTypeNear;
    else if (isWord(t, "FAR")) p.distance = kTypeFar;
    else if (languageWord(t, l)) p.lang = l;
    else if (isWord(t, "PUBLIC")) p.visibility = 1;
    else if (isWord(t, "PRIVATE")) p.visibility = 2;
    else if (isWord(t, "USES")) readUses(p.uses);
    else if (t.is(',')) continue;
    else {
      // Any other token starts the argument list, which takes the remaining items; types and
      // counts are added in pairs and so stay equally long.
      A->lex.pushBack(t);
      for (const FrameItem& a : readArgList(false)) {
        p.argTypes.push_back(a.type);
        p.argCounts.push_back(a.count);
      }
      break;
    }
  }
  // The prototype is stored in pass 0 only. A repeated declaration in that pass must agree in
  // every item compared here; later passes parse the line again without changing the stored one.
  if (A->pass == 0) {
    if (s->proto && s->proto->defined) {
      if (s->proto->distance != p.distance || s->proto->lang != p.lang || s->proto->argTypes != p.argTypes ||
          s->proto->argCounts != p.argCounts || s->proto->uses != p.uses || s->proto->visibility != p.visibility)
        report(13031);
    } else {
      s->proto = std::make_unique<ProtoInfo>(p);
    }
  }
  // Declared external with the prototype's distance unless defined here.
  if (s->kind == SymKind::Forward || (s->kind == SymKind::External && s->pass < A->pass)) {
    s->kind = SymKind::External;
    s->pass = A->pass;
    s->type = p.distance;
    s->lang = p.lang;
    s->langSet = p.lang != Language::None;
    A->externals.add(s);
  }
}

}  // namespace kasm
