#include "kasm/symbols.h"

#include "rtl/names.h"

namespace kasm {

const std::string& SymbolTable::key(std::string_view name) {
  keyBuf_.assign(name);
  if (!exact_) rtl::upperCaseName(keyBuf_.data(), keyBuf_.size());
  return keyBuf_;
}

Symbol* SymbolTable::find(std::string_view name) {
  auto it = map_.find(key(name));
  return it == map_.end() ? nullptr : it->second;
}

Symbol* SymbolTable::create(std::string_view name) {
  symbols_.emplace_back();
  Symbol* s = &symbols_.back();
  s->name = std::string(name);
  map_[key(name)] = s;
  return s;
}

Symbol* SymbolTable::findOrCreate(std::string_view name) {
  Symbol* s = find(name);
  return s ? s : create(name);
}

Symbol* SymbolTable::throwaway(std::string_view name) {
  throwaways_.emplace_back();
  Symbol* s = &throwaways_.back();
  s->name = std::string(name);
  s->kind = SymKind::Throwaway;
  return s;
}

}  // namespace kasm
