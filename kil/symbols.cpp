/*
 * Keeps symbols and interned names in shared hash buckets, told apart by their kind, so lookups
 * must test the kind before the name. Entries and their names are allocated from the pool, while a
 * second link through the entries forms the public list in order of appending.
 */
#include "kil/symbols.h"

#include <cstring>

#include "rtl/memory.h"
#include "rtl/names.h"

namespace kil {

namespace {

bool symbolNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (state().settings.caseSensitive) return a == b;
  for (size_t i = 0; i < a.size(); ++i) {
    if (rtl::upperAscii(static_cast<unsigned char>(a[i])) != rtl::upperAscii(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

unsigned symbolBucket(std::string_view name) {
  // FNV-1a over the upper-cased bytes: names that compare equal in any of
  // the comparisons used here fall into one bucket.
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ rtl::upperAscii(static_cast<unsigned char>(c))) * 16777619u;
  return h % kSymbolBuckets;
}

std::string_view poolCopy(std::string_view s) { return std::string_view(rtl::poolString(s), s.size()); }

SymbolEntry* findSymbol(std::string_view name) {
  for (SymbolEntry* e = state().buckets[symbolBucket(name)]; e; e = e->nextInBucket) {
    if (e->kind == 1 && symbolNamesEqual(e->name, name)) return e;
  }
  return nullptr;
}

// Does not look for an existing entry; of two equal names findSymbol returns the newer, being
// nearer the head. The module name is kept as a view, so its text must outlive the entry.
SymbolEntry* addSymbol(std::string_view name, std::string_view definingModule) {
  SymbolEntry* e = rtl::poolNew<SymbolEntry>();
  e->kind = 1;
  e->name = poolCopy(name);
  e->definingModule = definingModule;
  SymbolEntry*& head = state().buckets[symbolBucket(name)];
  e->nextInBucket = head;
  head = e;
  return e;
}

// The first spelling seen is the one returned later. Placement compares the resulting data
// pointers instead of the text.
std::string_view intern(std::string_view name) {
  SymbolEntry*& head = state().buckets[symbolBucket(name)];
  for (SymbolEntry* e = head; e; e = e->nextInBucket) {
    if (e->kind == 2 && rtl::namesEqual(e->name, name)) return e->name;
  }
  SymbolEntry* e = rtl::poolNew<SymbolEntry>();
  e->kind = 2;
  e->name = poolCopy(name);
  e->nextInBucket = head;
  head = e;
  return e->name;
}

// Append an entry only once: a second call would cut the list short or link the entry to itself.
void appendPublic(SymbolEntry* s) {
  LinkState& st = state();
  s->nextPublic = nullptr;
  if (st.lastPublic) st.lastPublic->nextPublic = s;
  else st.publics = s;
  st.lastPublic = s;
}

}  // namespace kil
