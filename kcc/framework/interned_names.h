#pragma once
// Interned names: one process-wide table that keeps a single copy of each
// name. intern() returns the stored copy, so equal names give equal pointers
// and can be compared by pointer. The copies live until the process ends.
#include <cstddef>
#include <string_view>

namespace kcc {

// The canonical NUL-terminated copy of text.
const char* intern(std::string_view text);

// Number of distinct names stored (for tests).
size_t internedNameCount();

}  // namespace kcc
