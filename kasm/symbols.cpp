/*
 * Stores symbols in deques, whose elements stay in place while the deque grows at its end, so the
 * pointers held by the map remain valid.
 */
#include "kasm/symbols.h"

#include "rtl/names.h"

namespace kasm {

Symbol* SymbolTable::find(std::string_view name) {
  Symbol** s = map_.find(name);
  return s ? *s : nullptr;
}

Symbol* SymbolTable::create(std::string_view name) {
  symbols_.emplace_back();
  Symbol* s = &symbols_.back();
  s->name = std::string(name);
  map_.put(name, s);
  return s;
}

Symbol* SymbolTable::findOrCreate(std::string_view name) {
  Symbol* s = find(name);
  return s ? s : create(name);
}

Symbol* SymbolTable::throwaway(std::string_view name) {
  // Not entered in the map, so find never returns it.
  throwaways_.emplace_back();
  Symbol* s = &throwaways_.back();
  s->name = std::string(name);
  s->kind = SymKind::Throwaway;
  return s;
}

}  // namespace kasm
