// The module text: header, segment declarations, external declarations,
// data definitions and procedures.
#include "codegenTextTable.h"
#include "kcc/codegen/asm_writer_internal.h"
#include "kcc/codegen/target.h"
#include "kcc/icode/body_walk.h"
#include "kcc/icode/calling_convention.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/icode/register_model.h"
#include "kcc/lex/char_classes.h"
#include "kcc/parse/context.h"
#include "kcc/parse/text_lookup.h"
#include "platform/clock.h"

namespace kcc {

namespace {

// A null key gives a null text, and openSegment() then writes no comment line for the segment.
const char* commentText(const char* key) {
  return key ? lookupText(texts::codegenTextTable, texts::codegenTextTable_count, key) : nullptr;
}

// A size without a directive of its own falls back to db, so a caller with such an object has to
// count it in bytes, as dataDefinition() does by setting the element to 1.
const char* sizeDirective(int32_t size) {
  switch (size) {
    case 2: return "dw";
    case 4: return "dd";
    case 8: return "dq";
    case 10: return "dt";
    default: return "db";
  }
}

// Whether a record of the body sets SP (for a variable-length array).
bool movesStack(IcodeList& body) {
  bool moves = false;
  forEachRecord(body, [&](Icode& r) {
    if (r.isSpecial() && static_cast<MachSpecial&>(r).code == MachSpecial::kSetStack) moves = true;
  });
  return moves;
}

// The double quote is left out because bytesDirective() delimits its strings with it, so a quote
// in the data has to be written as a number.
bool isPrintableByte(unsigned char c) {
  return c >= 0x20 && c != '"' && !(charClass(c) & kClassControl);
}

}  // namespace

// The writing order matters: externals() collects the names of the defined functions before any
// extrn is chosen, and procedures() may leave a code segment open for the lines after it to close.
void AsmWriter::write() {
  buildSegments();
  assignNames();
  int32_t l = 0, m = 0, p = 0;
  layout(program_, l, m, p, nullptr);
  header();
  externals();
  dataSegments();
  procedures();
  // procedure() closes a code segment only when the next function needs the other one, so the last
  // one is still open here. A negative openCode_ means that no function was written.
  if (openCode_ >= 0) {
    closeSegment(segments_[openCode_]);
    out_.write("\n");
  }
  out_.labelAndMnemonic("", "end");
  out_.write("\n");
  out_.finish();
}

void AsmWriter::header() {
  const CompilerOptions& o = options();
  platform::LocalTime t = platform::localTimeNow();
  // The year is cut to two digits and each field padded to two, so 5 March 2031 at 9:07:02 reads
  // 31/03/05 09:07:02. The time makes the text differ from one run to the next.
  std::string date = printfText("%02d/%02d/%02d %02d:%02d:%02d%s", t.year % 100, t.month, t.day, t.hour, t.minute,
                            t.second, "");
  out_.write(printfText("; %s    %s\n; %s\n", "Kestrel C Compiler", date.c_str(), o.sourceFile.c_str()));
  if (!o.masmSyntax && !o.noDefaultLib) {
    std::string dir = std::string(target::processorName()) + "\\" + target::modelName();
    const char* fp = o.fpEmulation ? "emul" : "fpu";
    const char* os = o.targetOs == 'n' ? "nos" : "dos";
    out_.line("", "includelib",
              printfText("%s\\std.klb,%s\\%s.klb,%s\\%s.klb\n", dir.c_str(), dir.c_str(), fp, dir.c_str(), os));
  }
  if (!o.masmSyntax) {
    out_.line("", "option", "/g1 /u /or\n");
    out_.write("\n");
  }
  out_.labelAndMnemonic("", o.cpu186 ? ".186" : ".8086");
  out_.write("\n");
  out_.line(o.groupName, "group", printfText("%s,%s,%s\n", o.constSegName, o.dataSegName, o.bssSegName));
  out_.line("", "assume", printfText("ds:%s,es:nothing,ss:%s\n", o.groupName, o.groupName));
  out_.write("\n");
}

// An entry without a name may still write its comment but gets no segment line. closeSegment()
// makes the same test, so segment and ends stay paired.
void AsmWriter::openSegment(const SegmentEntry& s, bool reopen, bool assumeCs) {
  if (const char* c = commentText(s.comment)) out_.write(printfText("; %s\n", c));
  if (s.name.empty()) return;
  if (reopen) {
    // The short form relies on an earlier full opening of the same segment in this module, from
    // which the assembler keeps the alignment, combine type and class.
    out_.line(s.name, "segment", "\n");
  } else {
    // A far segment gets no combine type and so stays private to the module, while a public one is
    // joined by the linker with those of the same name in other modules. The stack test comes
    // first and wins over far.
    std::string combine = s.stack ? "stack " : s.far ? "" : "public ";
    std::string cls = s.className.empty() ? "" : "'" + s.className + "'";
    out_.line(s.name, "segment", "word " + combine + cls + "\n");
  }
  if (assumeCs) out_.line("", "assume", "cs:" + s.name + "\n");
}

void AsmWriter::closeSegment(const SegmentEntry& s) {
  if (s.name.empty()) return;
  out_.labelAndMnemonic(s.name, "ends");
  out_.write("\n");
}

// Runs once for the near and once for the far externals. Both passes share declaredExternals_, so
// a name gets a single extrn however often it is called. definedFunctions_ must be complete before
// the first pass, or a function defined further down would be declared external too.
void AsmWriter::externalPass(IcodeList& list, bool farPass) {
  bool farCode = options().farCode != 0;
  auto function = [&](const Symbol* s) {
    if (!s || !s->type->isFunction() || definedFunctions_.count(s->name)) return;
    bool far = s->type->liesFar();
    if (far != farPass) return;
    const std::string& name = asmName(s);
    if (!declaredExternals_.insert(name).second) return;
    out_.line("", "extrn", name + ":" + (far ? "far" : "near") + declarationSuffix(s) + "\n");
    if (farPass) wroteFarExternal_ = true;
  };
  forEachRecord(list, [&](Icode& r) {
    // A call record without a symbol, or whose symbol is not of function type, is dropped by the
    // first test of the lambda and declares nothing. A mere declaration of a function counts only
    // once machine code refers to it, so unused prototypes write no extrn.
    if (r.isCall()) {
      function(r.symbol());
    } else if (r.isDef() && r.symbol()->type->isFunction() && (r.symbol()->flags & symflag::MachineReferenced)) {
      // Runtime helpers have no symbol to give their distance. They are all far with far code and
      // all near without, so they are declared in just one of the two passes.
      function(r.symbol());
    } else if (r.isHelperCall() && farCode == farPass) {
      const std::string& name = static_cast<MachHelperCall&>(r).routine;
      if (!declaredExternals_.insert(name).second) return;
      out_.line("", "extrn", name + ":" + (farCode ? "far" : "near") + "\n");
      if (farPass) wroteFarExternal_ = true;
    }
  });
}

// A function counts by its return type, so this test sees a call that returns a double but not one
// that merely takes one. A floating object defined here counts even when no record computes with
// it.
bool AsmWriter::usesFloatingPoint() {
  auto floating = [](const Type* t) {
    if (t->isFunction()) t = static_cast<const FunctionType*>(t)->returnType();
    return t && t->isFloating();
  };
  bool found = false;
  forEachRecord(program_, [&](Icode& r) {
    const Symbol* s = r.symbol();
    if (r.isMachFloat() || (r.isCall() && s && floating(s->type))) found = true;
    // Declarations (functions, extern objects) count once used.
    bool declaration = s && (s->type->isFunction() || (s->storageClass & storage::Extern));
    if (r.isDef() && s && floating(s->type) && (!declaration || (s->flags & symflag::MachineReferenced))) found = true;
  });
  return found;
}

// All function names are gathered before the first externalPass(), and a name whose insertion
// fails has a second body in the module and is reported.
void AsmWriter::externals() {
  for (IcodePtr& r : program_) {
    if (!r->isFunc()) continue;
    if (!definedFunctions_.insert(r->symbol()->name).second) report(2310, 8401, r->symbol()->name);
  }
  openSegment(segments_[kCode], false, false);
  externalPass(program_, false);
  closeSegment(segments_[kCode]);
  // The far segments are declared empty here to fix their order for the
  // linker: all of them before the data group, so that none lies between
  // the group's uninitialised data and the stack, a range the start-up
  // clears.
  for (Segment s : {kFarCode, kFarConst, kFarData, kFarBss}) {
    // The entry is a stand-alone copy of name and class with a null comment, so the segment's
    // comment is not written at this early, empty opening.
    openSegment(SegmentEntry{segments_[s].name, segments_[s].className, true, false, nullptr, {}}, false, false);
    closeSegment(segments_[s]);
  }
  out_.write("\n");
  externalPass(program_, true);
  bool check = options().stackCheck != 0;
  // procedure() writes the call of the check as plain text, not as a record, so externalPass()
  // cannot find it and it is declared here.
  if (check) out_.line("", "extrn", printfText("%s:%s\n", target::kStackCheck, target::farHelpers() ? "far" : "near"));
  bool floating = usesFloatingPoint();
  if (floating) out_.line("", "extrn", printfText("__fltused:%s\n", target::farHelpers() ? "far" : "near"));
  if (wroteFarExternal_ || check || floating) out_.write("\n");
}

// --- Data ------------------------------------------------------------------------

void AsmWriter::dataSegments() {
  std::vector<SegmentEntry*> order = {&segments_[kConst],    &segments_[kData],    &segments_[kBss],
                                      &segments_[kFarList],  &segments_[kFarConst], &segments_[kFarData],
                                      &segments_[kFarBss]};
  for (SegmentEntry& e : privateSegments_) order.push_back(&e);
  for (SegmentEntry* e : order) {
    // Only far segments are skipped when they hold nothing; a near one is opened and closed even
    // when empty.
    if (e->far && e->definitions.empty()) continue;
    openSegment(*e, false, false);
    for (const IcodeDef* def : e->definitions) dataDefinition(*def);
    closeSegment(*e);
    out_.write("\n");
  }
}

// An object with a value is written out in full. Without one, an extern object is only declared, a
// public one becomes a communal variable that the linker allocates once for all modules naming it,
// and any other reserves its own storage with "?".
void AsmWriter::dataDefinition(const IcodeDef& def) {
  const Symbol* s = def.def;
  const std::string& name = asmName(s);
  bool isPublic = (s->storageClass & storage::Public) != 0;
  bool external = (s->storageClass & storage::Extern) != 0;
  if (s->value) {
    if (isPublic) out_.line("", "public", name + declarationSuffix(s) + "\n");
    // The flag goes by reference through the whole initializer and is cleared by the first
    // directive, which takes the label. If it is still set afterwards, no directive was written.
    bool first = true;
    initializer(s->value, name, first);
    if (first) {
      // An empty initial value still defines the name.
      out_.labelAndMnemonic(name, "db");
      out_.write("\n");
    }
    return;
  }
  const Type* t = s->type;
  int32_t size = std::max<int32_t>(t->size(), 0);
  // Arrays are counted in elements: ten 2-byte integers give size 20, element 2 and "10 dup(?)"
  // after dw. If sizeKeyword() knows no keyword for the element, say a structure of 6 bytes, three
  // of them are counted as 18 bytes instead.
  int32_t element = t->isArray() ? t->target()->size() : size;
  if (element < 1) element = 1;
  const char* keyword = sizeKeyword(element);
  if (!keyword || element == 1) {
    keyword = "byte";
    element = 1;
  }
  int32_t count = size / element;
  if (external) {
    out_.line("", "extrn", name + ":" + keyword + declarationSuffix(s) + "\n");
  } else if (isPublic) {
    out_.line("", "comm",
              printfText("%s %s:%s:%d", liesInFarSegment(s) ? "far" : "near", name.c_str(), keyword, count) +
                  declarationSuffix(s) + "\n");
  } else {
    out_.line(name, sizeDirective(element), count == 1 ? std::string("?\n") : printfText("%d dup(?)\n", count));
  }
}

// Nested lists are flattened by recursion into consecutive directives, in order. Because the flag
// is shared, only the first of them carries the label.
void AsmWriter::initializer(const Operand* value, const std::string& label, bool& first) {
  if (value->isList()) {
    for (const OperandPtr& item : static_cast<const ListOperand*>(value)->items) initializer(item.get(), label, first);
    return;
  }
  if (value->isBytes()) {
    bytesDirective(static_cast<const BytesOperand&>(*value), label, first);
    return;
  }
  // The assembler or linker must be able to fix the value, so only constants, label addresses and
  // the address of a variable (level -1) pass. Anything else is reported and writes no data.
  if (!value->isConstant() && !value->isLabelAddress() && !(value->isVar() && value->level == -1)) {
    report(1000, 8402);
    return;
  }
  int32_t size = value->size();
  out_.line(first ? std::string_view(label) : std::string_view(), sizeDirective(size),
            operandText(value, size, 0, true));
  if (value->isFloatConst()) out_.write(printfText("\t;%g", static_cast<const FloatConst*>(value)->value));
  out_.lineEnd();
  first = false;
}

void AsmWriter::bytesDirective(const BytesOperand& b, const std::string& label, bool& first) {
  const std::string& bytes = b.bytes;
  int32_t element = b.type->isArray() ? b.type->target()->size() : 1;
  bool words = element > 0 && element % 2 == 0;
  const char* directive = words ? "dw" : "db";
  auto begin = [&] {
    out_.labelAndMnemonic(first ? label : std::string(), directive);
    out_.padTo(options().operandColumn);
    first = false;
  };
  begin();
  bool any = false;
  // Must be called outside quotes, since it may end the line. The new line starts through begin(),
  // without a label because the first one used it up, and clearing `any` keeps a comma from
  // leading it.
  auto number = [&](uint64_t v) {
    if (any && out_.column() >= 70) {
      out_.write("\n");
      begin();
      any = false;
    }
    if (any) out_.write(",");
    out_.write(hexNumber(v));
    any = true;
  };
  if (words) {
    // Bytes are paired low byte first, as the 8086 stores a word: 34h, 12h become the number
    // 1234h. Elements of 4 or 8 bytes are written as several such words.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      number(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    out_.write("\n");
    return;
  }
  // Runs of printable bytes share one pair of quotes and other bytes stand between them as
  // numbers. The three bytes a, double quote, b become "a", the number of the quote, then "b",
  // with commas between because `any` is set from the first item on.
  bool inQuotes = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    // A Shift-JIS character goes inside the quotes as a pair; a lead byte
    // without its trail byte is written as a number, since inside quotes the
    // assembler would take the byte after it (a quote, a line end) with it.
    bool isLead = (charClass(c) & kClassLead) != 0;
    bool lead = isLead && i + 1 < bytes.size() && isTrailByte(static_cast<unsigned char>(bytes[i + 1]));
    if (lead || (!isLead && isPrintableByte(c))) {
      if (!inQuotes) {
        if (any) out_.write(",");
        out_.write("\"");
        inQuotes = any = true;
      }
      out_.write(std::string_view(bytes.data() + i, lead ? 2 : 1));
      // The trail byte was written with its lead byte and must not be classified again on its own.
      if (lead) ++i;
      continue;
    }
    if (inQuotes) {
      out_.write("\"");
      inQuotes = false;
    }
    number(c);
  }
  if (inQuotes) out_.write("\"");
  out_.write("\n");
}

// --- Procedures --------------------------------------------------------------------

void AsmWriter::procedures() {
  for (IcodePtr& r : program_) {
    if (!r->isFunc()) continue;
    procedure(static_cast<IcodeFunc&>(*r));
    out_.write("\n");
  }
}

void AsmWriter::procedure(IcodeFunc& f) {
  const CompilerOptions& o = options();
  const Symbol* s = f.function;
  bool far = s->type->liesFar();
  int code = far ? kFarCode : kCode;
  // Consecutive functions of the same distance share one open segment. The near one is reopened in
  // the short form, since externals() has already opened it in full.
  if (code != openCode_) {
    if (openCode_ >= 0) {
      closeSegment(segments_[openCode_]);
      out_.write("\n");
    }
    openSegment(segments_[code], !far, true);
    openCode_ = code;
  }
  if (s->name == "main") out_.line("", "extrn", "start:near\n");
  out_.write("\n");
  const std::string& name = asmName(s);
  if (s->storageClass & storage::Public) out_.line("", "public", name + declarationSuffix(s) + "\n");
  out_.line(name, "proc", far ? "far" : "near");
  out_.endRecord(&f);
  // Without locals and stack parameters BP is left alone. epilogue() repeats this test, and the
  // two must agree or BP would be popped without having been pushed.
  bool frame = f.frameSize + f.paramSize > 0;
  if (frame) {
    if (o.cpu186) {
      out_.line("", "enter", printfText("%d,0\n", f.frameSize));
    } else {
      out_.line("", "push", "bp\n");
      out_.line("", "mov", "bp,sp\n");
      if (f.frameSize) out_.line("", "add", printfText("sp,-%d\n", f.frameSize));
    }
  }
  auto save = [&](const char* reg, const std::string& var) {
    out_.line("", "push", reg);
    if (!var.empty()) {
      out_.padTo(40);
      out_.write("; " + var);
    }
    out_.write("\n");
  };
  if (f.savedRegCount > 0) save("si", f.siVarName);
  if (f.savedRegCount > 1) save("di", f.diVarName);
  // A far function in a program with near code gets no check. The call states no distance; the
  // assembler takes it from the extrn written by externals().
  if (o.stackCheck && (!far || o.farCode)) {
    // The frame size goes to the check in AX, which may hold an argument.
    bool axArgument = (planRegisters(registerPlan(static_cast<const FunctionType*>(s->type))) & regs::AX) != 0;
    if (axArgument) out_.line("", "push", "ax\n");
    out_.line("", "mov", printfText("ax,%d\n", f.frameSize));
    out_.line("", "call", std::string(target::kStackCheck) + "\n");
    if (axArgument) out_.line("", "pop", "ax\n");
  }
  esHolds_ = nullptr;
  // The distance from BP down to SP between statements: with 6 bytes of locals and both SI and DI
  // saved it is 6 + 4 = 10, and DI lies at [bp-10].
  statementStack_ = f.frameSize + 2 * f.savedRegCount;
  // Without saved registers nothing has to be popped from a known place, and resetting SP from BP
  // in the epilogue is enough.
  restoresStack_ = f.savedRegCount > 0 && movesStack(f.items);
  function_ = &f;
  returnLabel_ = !f.items.empty() && f.items.back()->isLabel() ? f.items.back().get() : nullptr;
  // Above BP lie its saved value (2 bytes) and the return address (2 bytes near, 4 far), so stack
  // parameters begin at BP+4 or BP+6.
  body(f.items, far ? 6 : 4);
  function_ = nullptr;
  returnLabel_ = nullptr;
  epilogue(f);
  out_.labelAndMnemonic(name, "endp");
  out_.write("\n");
}

void AsmWriter::epilogue(const IcodeFunc& f) {
  const CompilerOptions& o = options();
  const Symbol* s = f.function;
  bool frame = f.frameSize + f.paramSize > 0;
  // Variable-length arrays moved SP below the saved registers.
  if (restoresStack_) out_.line("", "lea", printfText("sp,[bp-%d]\n", statementStack_));
  // DI was pushed after SI, so it has to be popped first.
  if (f.savedRegCount > 1) out_.line("", "pop", "di\n");
  if (f.savedRegCount > 0) out_.line("", "pop", "si\n");
  if (frame) {
    if (o.cpu186) {
      out_.labelAndMnemonic("", "leave");
      out_.write("\n");
    } else {
      out_.line("", "mov", "sp,bp\n");
      out_.line("", "pop", "bp\n");
    }
  }
  // The operand of ret drops the parameters after the return address is popped. Whether the return
  // is near or far follows from the distance on the proc line.
  if (s->type->calleeCleanup() && f.paramSize > 0) {
    out_.line("", "ret", printfText("%d\n", f.paramSize));
  } else {
    out_.labelAndMnemonic("", "ret");
    out_.write("\n");
  }
}

// The declared names and the open segment are state of one module, so each program gets a writer
// of its own.
void writeAssembly(IcodeList& program, Stream& out, int tabWidth) {
  AsmWriter writer(program, out, tabWidth);
  writer.write();
}

}  // namespace kcc
