#include "kcc/lex/macro.h"

#include "kcc/driver/options.h"
#include "kcc/framework/string_hash.h"

namespace kcc {

struct MacroTable::Entry {
  Entry* next;
  uint32_t hash;
  std::unique_ptr<Macro> macro;
};

MacroTable::MacroTable() : buckets_(100, nullptr) {}

MacroTable::~MacroTable() {
  for (Entry* head : buckets_) {
    while (head) {
      Entry* next = head->next;
      delete head;
      head = next;
    }
  }
}

const Macro* MacroTable::find(std::string_view name) const { return find(name, stringHash(name)); }

const Macro* MacroTable::findInChain(std::string_view name, uint32_t h) const {
  for (const Entry* e = buckets_[h % buckets_.size()]; e; e = e->next) {
    if (e->hash == h && e->macro->name == name) return e->macro.get();
  }
  return nullptr;
}

std::unique_ptr<Macro> MacroTable::define(std::unique_ptr<Macro> macro) {
  uint32_t h = stringHash(macro->name);
  for (Entry* e = buckets_[h % buckets_.size()]; e; e = e->next) {
    if (e->hash == h && e->macro->name == macro->name) {
      std::swap(e->macro, macro);
      return macro;
    }
  }
  filter_[(h >> 6) % kFilterWords] |= uint64_t{1} << (h & 63);
  if (count_ >= buckets_.size() * 2) grow();
  size_t b = h % buckets_.size();
  buckets_[b] = new Entry{buckets_[b], h, std::move(macro)};
  ++count_;
  return nullptr;
}

bool MacroTable::undefine(std::string_view name) {
  uint32_t h = stringHash(name);
  Entry** link = &buckets_[h % buckets_.size()];
  while (Entry* e = *link) {
    if (e->hash == h && e->macro->name == name) {
      *link = e->next;
      delete e;
      --count_;
      return true;
    }
    link = &e->next;
  }
  return false;
}

void MacroTable::grow() {
  std::vector<Entry*> fresh(buckets_.size() * 4, nullptr);
  for (Entry* head : buckets_) {
    while (head) {
      Entry* next = head->next;
      size_t b = head->hash % fresh.size();
      head->next = fresh[b];
      fresh[b] = head;
      head = next;
    }
  }
  buckets_.swap(fresh);
}

MacroTable& macroTable() {
  static MacroTable* table = new MacroTable;  // lives to the end of the process
  return *table;
}

void defineOptionMacro(std::string_view name, std::string_view replacement) {
  auto m = std::make_unique<Macro>();
  m->name = std::string(name);
  if (!replacement.empty()) m->replacement.push_back(MacroPiece{MacroPiece::Kind::Text, std::string(replacement)});
  macroTable().define(std::move(m));
}

void enterPredefinedMacros() {
  const CompilerOptions& o = options();
  auto builtin = [](const char* name, BuiltinMacro kind) {
    auto m = std::make_unique<Macro>();
    m->name = name;
    m->builtin = kind;
    macroTable().define(std::move(m));
  };
  builtin("__LINE__", BuiltinMacro::Line);
  builtin("__FILE__", BuiltinMacro::File);
  builtin("__DATE__", BuiltinMacro::Date);
  builtin("__TIME__", BuiltinMacro::Time);
  builtin("__ERROR_NUMBER__", BuiltinMacro::ErrorNumber);
  builtin("__WARNING_NUMBER__", BuiltinMacro::WarningNumber);
  builtin("_KC_VERSION", BuiltinMacro::Version);
  if (o.ansiKeywords) builtin("_ANSI_ONLY", BuiltinMacro::Empty);
  if (o.farData) builtin("_FAR_DATA", BuiltinMacro::Empty);
  if (o.farCode) builtin("_FAR_CODE", BuiltinMacro::Empty);
  if (o.fpEmulation) builtin("_FP_EMUL", BuiltinMacro::Empty);
  if (o.targetOs == 'd') builtin("_OS_DOS", BuiltinMacro::Empty);
  if (o.targetOs == 'n') builtin("_OS_NONE", BuiltinMacro::Empty);
  if (o.constDisabled) builtin("const", BuiltinMacro::Empty);
}

}  // namespace kcc
