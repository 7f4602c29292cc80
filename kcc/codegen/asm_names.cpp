// Assembly names of symbols, the segment table, and the layout of frames and
// static data.
#include <cctype>
#include <cstdio>

#include "kcc/codegen/asm_writer_internal.h"
#include "kcc/icode/body_walk.h"
#include "kcc/icode/calling_convention.h"
#include "kcc/icode/machine_facts.h"
#include "kcc/parse/context.h"
#include "platform/path.h"

namespace kcc {

AsmWriter::AsmWriter(IcodeList& program, Stream& out, int tabWidth) : program_(program), out_(out, tabWidth) {
  std::string_view file = platform::fileNamePart(options().sourceFile);
  size_t dot = platform::extensionPosition(file);
  moduleName_ = std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
  // The module name becomes part of segment names: characters that cannot
  // stand in an assembler name ("my-file.c") become '_'.
  for (char& c : moduleName_) {
    auto u = static_cast<unsigned char>(c);
    bool nameChar = std::isalnum(u) || u == '_' || u == '$' || u == '?' || u == '@' || u >= 0x80;
    if (!nameChar) c = '_';
  }
  if (!moduleName_.empty() && std::isdigit(static_cast<unsigned char>(moduleName_[0]))) moduleName_.insert(0, "_");
}

void AsmWriter::buildSegments() {
  const CompilerOptions& o = options();
  auto set = [&](Segment s, const char* name, const char* cls, bool far, const char* comment) {
    SegmentEntry& e = segments_[s];
    e.name = name ? name : "";
    e.className = cls ? cls : "";
    // A far segment derives its name from the near one: with module "main", name "X" and class "Y"
    // become "X_main" and "FAR_Y".
    if (far) {
      e.name += "_" + moduleName_;
      e.className = "FAR_" + e.className;
    }
    e.far = far;
    e.comment = comment;
  };
  set(kCode, o.codeSegName, o.codeClass, false, "code");
  set(kFarCode, o.codeSegName, o.codeClass, true, "farCode");
  set(kConst, o.constSegName, o.constClass, false, "const");
  set(kFarConst, o.constSegName, o.constClass, true, "farConst");
  set(kData, o.dataSegName, o.dataClass, false, "data");
  set(kFarData, o.dataSegName, o.dataClass, true, "farData");
  set(kBss, o.bssSegName, o.bssClass, false, "bss");
  set(kFarBss, o.bssSegName, o.bssClass, true, "farBss");
  set(kStack, o.stackSegName, o.stackClass, false, nullptr);
  segments_[kStack].stack = true;
  segments_[kNearList] = SegmentEntry{};
  segments_[kFarList] = SegmentEntry{};
  segments_[kFarList].far = true;
}

bool AsmWriter::plainName(const Symbol* symbol) const {
  const Type* t = symbol->type;
  // Looks through one pointer level, so a pointer to a Syscall function counts as plain like the
  // function itself.
  if (t->isPointerNotArray() && t->target()->isFunction()) t = t->target();
  return t->isFunction() && (t->qualifiers() & qual::Syscall) != 0;
}

namespace {

// The assembler takes names of at most 252 bytes. A longer name keeps its
// first bytes and gets a hash of the whole name, so that two long names stay
// apart and every module shortens one name alike.
constexpr size_t kLongestName = 252;

std::string shortened(const std::string& name) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  size_t keep = kLongestName - 9;
  // Never between the two bytes of a Shift-JIS character.
  size_t at = 0;
  while (at < keep) {
    auto c = static_cast<unsigned char>(name[at]);
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (lead && at + 1 >= keep) break;
    at += lead ? 2 : 1;
  }
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "?%08x", hash);
  return name.substr(0, at) + suffix;
}

}  // namespace

void AsmWriter::nameSymbol(Symbol* symbol) {
  if (!symbol || names_.count(symbol)) return;
  const CompilerOptions& o = options();
  bool external = (symbol->storageClass & (storage::Public | storage::Extern)) != 0;
  std::string name;
  if (external && !o.useAssemblerDirectives) {
    // Functions taking register arguments get names of their own, so that
    // a caller and a definition that disagree on the convention do not link:
    // "@name@" (the closing '@' keeps names such as @f1 or @line clear of
    // the assembler's own @ words).
    if (plainName(symbol)) name = symbol->name;
    else if (passesInRegisters(symbol->type)) name = "@" + symbol->name + "@";
    else name = "_" + symbol->name;
  } else {
    name = symbol->name;
    if (!isGeneratedName(name)) name += "$";
    int& count = nameCounts_[symbol->name];
    if (++count > 1) name += std::to_string(count);
  }
  if (name.size() > kLongestName) {
    report(6010, 8304, symbol->name.substr(0, 32) + "...");
    name = shortened(name);
  }
  symbol->flags |= symflag::AsmNameAssigned;
  names_.emplace(symbol, std::move(name));
}

void AsmWriter::nameOperands(const Operand* o) {
  if (!o) return;
  if (Symbol* s = o->symbol()) nameSymbol(s);
  if (o->isReg() && static_cast<const RegOperand*>(o)->base) nameSymbol(static_cast<const RegOperand*>(o)->base);
  if (o->isList())
    for (const OperandPtr& item : static_cast<const ListOperand*>(o)->items) nameOperands(item.get());
}

void AsmWriter::assignNames() {
  // Symbols named by initial values are referenced by the data that names
  // them, so external ones get their declarations.
  auto markReferenced = [](const Operand* value, auto&& self) -> void {
    if (!value) return;
    if (Symbol* s = value->symbol()) s->flags |= symflag::MachineReferenced;
    if (value->isList())
      for (const OperandPtr& item : static_cast<const ListOperand*>(value)->items) self(item.get(), self);
  };
  // A static definition with an initial value also gets the symbols in that value named and
  // marked. place drops an external that has neither a value nor this mark, so the marks count
  // only when set before layout runs.
  forEachRecord(program_, [&](Icode& r) {
    if (Symbol* s = r.symbol()) {
      nameSymbol(s);
      if (r.isDef() && s->value && s->isStatic()) {
        nameOperands(s->value);
        markReferenced(s->value, markReferenced);
      }
    }
    for (OperandPtr* slot : operandSlots(r)) nameOperands(slot->get());
    if (r.isSwitch()) nameOperands(static_cast<IcodeSwitch&>(r).table.get());
  });
}

const std::string& AsmWriter::asmName(const Symbol* symbol) const {
  auto it = names_.find(symbol);
  if (it != names_.end()) return it->second;
  report(1000, 8301);
  static const std::string none = "?";
  return none;
}

std::string AsmWriter::declarationSuffix(const Symbol* symbol) const {
  if (!options().useAssemblerDirectives) return {};
  std::string name = asmName(symbol);
  size_t dollar = name.find('$');
  // The part from "$" on only tells names apart within the module: "total$2" gives " as _total",
  // or " as total" for a plain name.
  if (dollar != std::string::npos) name.resize(dollar);
  return " as " + std::string(plainName(symbol) ? "" : "_") + name;
}

// --- Layout ----------------------------------------------------------------------

void AsmWriter::place(const IcodeDef& def) {
  const Symbol* s = def.def;
  // A symbol with its own segment bypasses the table. Entries are matched by name alone, so the
  // class name of the first definition holds for later ones.
  if (s->segment) {
    for (SegmentEntry& e : privateSegments_) {
      if (e.name == s->segment->name) {
        e.definitions.push_back(&def);
        return;
      }
    }
    SegmentEntry e;
    e.name = s->segment->name;
    e.className = s->segment->className;
    e.definitions.push_back(&def);
    privateSegments_.push_back(std::move(e));
    return;
  }
  bool far = liesInFarSegment(s);
  bool external = (s->storageClass & storage::Extern) != 0;
  bool communal = !external && (s->storageClass & storage::Public) && !s->value;
  if (external && !s->value && !(s->flags & symflag::MachineReferenced)) return;
  Segment where;
  // The order of the tests matters: a const symbol goes to a const segment even without a value.
  // Near externals and communals share kBss with uninitialized data, while far ones go to the
  // unnamed kFarList.
  if (s->type->isConst()) {
    where = far ? kFarConst : kConst;
  } else if (s->value) {
    where = far ? kFarData : kData;
  } else if (external || communal) {
    where = far ? kFarList : kBss;
  } else {
    where = far ? kFarBss : kBss;
  }
  segments_[where].definitions.push_back(&def);
}

// Gives locals offsets from 0 upward and hands static data to place. local is copied for each
// nested body while maxLocal is shared, so sibling blocks reuse the same bytes: with 4 bytes used
// and alignment 2, blocks of 6 and 2 bytes both start at 4, and maxLocal ends at 10.
void AsmWriter::layout(IcodeList& list, int32_t& local, int32_t& maxLocal, int32_t& parameters, IcodeFunc* function) {
  int32_t align = std::max<int32_t>(1, options().localAlign);
  for (IcodePtr& record : list) {
    if (record->isFunc()) {
      auto& f = static_cast<IcodeFunc&>(*record);
      int32_t l = 0, m = 0, p = 0;
      layout(f.items, l, m, p, &f);
      // Rounds up to a multiple of align: 7 bytes with align 2 make 8. The size is known only
      // after the whole body is laid out, so rebaseLocals shifts the offsets afterwards; offset 0
      // becomes -8.
      int32_t frame = (std::max(l, m) + align - 1) / align * align;
      f.frameSize = frame;
      f.paramSize = p;
      rebaseLocals(f.items, frame);
      continue;
    }
    if (record->isDef()) {
      auto& def = static_cast<IcodeDef&>(*record);
      const Symbol* s = def.def;
      if (s->type->isFunction()) continue;
      if (s->isStatic()) {
        place(def);
        continue;
      }
      if (!function) continue;
      int32_t size = std::max<int32_t>(s->type->size(), 0);
      if (s->storageClass & storage::Arg) {
        def.offset = parameters;
        // An argument takes up an even number of bytes: 1 counts as 2, 3 as 4.
        parameters += (size + 1) & ~1;
        continue;
      }
      int32_t remainder = local % align;
      // With align 2 and local at 5, a 1-byte object stays at 5, while a 2-byte one moves to 6.
      if (remainder && size > remainder) local += align - remainder;
      def.offset = local;
      local += size;
      maxLocal = std::max(maxLocal, local);
      continue;
    }
    if (IcodeList* inner = record->body()) {
      int32_t nested = local;
      layout(*inner, nested, maxLocal, parameters, function);
      maxLocal = std::max(maxLocal, nested);
    }
  }
}

// Shifts the offsets in place, so a second run over the same list would move them again.
void AsmWriter::rebaseLocals(IcodeList& list, int32_t frameSize) {
  forEachRecord(list, [&](Icode& r) {
    if (!r.isDef()) return;
    auto& def = static_cast<IcodeDef&>(r);
    const Symbol* s = def.def;
    if (s->isStatic() || s->type->isFunction() || (s->storageClass & storage::Arg)) return;
    def.offset -= frameSize;
  });
}

}  // namespace kcc
