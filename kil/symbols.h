#pragma once
// The symbol table: one chained hash table for public, external and
// communal symbols (kind 1) and for interned segment, class and group names
// (kind 2). A new entry goes to the head of its bucket.
#include <cstdint>
#include <new>
#include <string_view>

#include "kil/link.h"
#include "rtl/memory.h"

namespace kil {

unsigned symbolBucket(std::string_view name);

// Kind 1: names compare without regard to ASCII case, exactly with /u.
SymbolEntry* findSymbol(std::string_view name);
SymbolEntry* addSymbol(std::string_view name, std::string_view definingModule);

// Kind 2: the one shared copy of a segment, class or group name.
std::string_view intern(std::string_view name);

// Appends to the public list (communals, and publics when a map is written).
void appendPublic(SymbolEntry* s);

// A record in pool memory. The pool hands out even addresses only, so the
// record is placed at the next address its alignment allows.
template <class T>
T* newRecord() {
  uintptr_t p = reinterpret_cast<uintptr_t>(rtl::poolAllocate(sizeof(T) + alignof(T)));
  p = (p + alignof(T) - 1) & ~(static_cast<uintptr_t>(alignof(T)) - 1);
  return new (reinterpret_cast<void*>(p)) T();
}

// A pool copy of a string (names of files and modules).
std::string_view poolCopy(std::string_view s);

}  // namespace kil
