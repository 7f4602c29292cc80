/*
 * Keeps macros in an open-addressed hash table and enters the option and predefined macros into
 * it. Lookup, definition and removal follow the same probe path from hash & mask, so the slot
 * count must stay a power of two. Slots own their macros through raw pointers; ownership passes in
 * and out as unique_ptr. A probe for an absent name ends only at an empty, unmarked slot, so
 * define() rebuilds the table before such slots run short.
 */
#include "kcc/lex/macro.h"

#include "kcc/driver/options.h"
#include "kcc/framework/string_hash.h"

namespace kcc {

MacroTable::MacroTable() : slots_(256) {}

MacroTable::~MacroTable() {
  for (Slot& s : slots_) delete s.macro;
}

const Macro* MacroTable::find(std::string_view name) const { return find(name, stringHash(name)); }

std::unique_ptr<Macro> MacroTable::define(std::unique_ptr<Macro> macro) {
  uint32_t h = stringHash(macro->name);
  size_t mask = slots_.size() - 1;
  Slot* freeSlot = nullptr;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (!s.macro) {
      // The first reusable slot is only remembered: the name may still be defined beyond a removed
      // slot, and stopping here would enter it twice.
      if (!freeSlot) freeSlot = &s;
      if (!s.removed) break;
    } else if (s.hash == h && s.macro->name == macro->name) {
      std::unique_ptr<Macro> old(s.macro);
      s.macro = macro.release();
      return old;
    }
  }
  // A reused removed slot is already counted in used_.
  if (!freeSlot->removed) ++used_;
  freeSlot->hash = h;
  freeSlot->removed = false;
  freeSlot->macro = macro.release();
  ++count_;
  // With 256 slots the 129th used slot triggers this: 129 live macros give 1024 slots, but 64 or
  // fewer keep 256 and only shed the removed marks.
  if (used_ * 2 > slots_.size()) grow();
  return nullptr;
}

std::unique_ptr<Macro> MacroTable::take(std::string_view name) {
  size_t i = slotOf(name, stringHash(name));
  if (i == kNoSlot) return nullptr;
  Slot& s = slots_[i];
  std::unique_ptr<Macro> taken(s.macro);
  s.macro = nullptr;
  // Without the mark, names that had probed past this slot would no longer be found. used_ stays
  // unchanged, since the slot still lengthens probes.
  s.removed = true;
  --count_;
  return taken;
}

void MacroTable::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  // Twice the room the macros need, so that removed slots do not pile up.
  size_t size = 256;
  while (size < count_ * 4) size *= 2;
  slots_.assign(size, Slot{});
  size_t mask = size - 1;
  // Names here are already unique, so the stored hash suffices and no names are compared.
  for (const Slot& s : old) {
    if (!s.macro) continue;
    size_t i = s.hash & mask;
    while (slots_[i].macro) i = (i + 1) & mask;
    slots_[i].hash = s.hash;
    slots_[i].macro = s.macro;
  }
  used_ = count_;
}

MacroTable& macroTable() {
  static MacroTable* table = new MacroTable;  // lives to the end of the process
  return *table;
}

void defineOptionMacro(std::string_view name, std::string_view replacement) {
  auto m = std::make_unique<Macro>();
  m->name = std::string(name);
  if (!replacement.empty()) m->replacement.push_back(MacroPiece{MacroPiece::Kind::Text, std::string(replacement)});
  // A replaced definition is destroyed here, because the returned pointer is dropped.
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
  if (o.c99) defineOptionMacro("__STDC_VERSION__", "199901L");
  if (o.ansiKeywords) builtin("_ANSI_ONLY", BuiltinMacro::Empty);
  if (o.farData) builtin("_FAR_DATA", BuiltinMacro::Empty);
  if (o.farCode) builtin("_FAR_CODE", BuiltinMacro::Empty);
  if (o.fpEmulation) builtin("_FP_EMUL", BuiltinMacro::Empty);
  if (o.targetOs == 'd') builtin("_OS_DOS", BuiltinMacro::Empty);
  if (o.targetOs == 'n') builtin("_OS_NONE", BuiltinMacro::Empty);
  if (o.constDisabled) builtin("const", BuiltinMacro::Empty);
}

}  // namespace kcc
