#pragma once
// The symbol table: one chained hash table for public, external and
// communal symbols (kind 1) and for interned segment, class and group names
// (kind 2). A new entry goes to the head of its bucket.
#include <string_view>

#include "kil/link.h"

namespace kil {

unsigned symbolBucket(std::string_view name);

// Kind 1: names compare without regard to ASCII case, exactly with /u.
SymbolEntry* findSymbol(std::string_view name);
SymbolEntry* addSymbol(std::string_view name, std::string_view definingModule);

// Kind 2: the one shared copy of a segment, class or group name.
std::string_view intern(std::string_view name);

// Appends to the public list (communals, and publics when a map is written).
void appendPublic(SymbolEntry* s);

// A pool copy of a string (names of files and modules).
std::string_view poolCopy(std::string_view s);

}  // namespace kil
