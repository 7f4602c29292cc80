#pragma once
// The framework's allocator. Small blocks come from free lists by size class,
// carved from 30000-byte chunks; larger blocks come from the heap. Every block
// carries its size in a header, and every block is aligned for any type.
// When memory runs out, the report "memory overflow" is made (collected, not
// printed) and the process ends with exit code 8.
#include <cstddef>

namespace kcc {

void* allocate(size_t size);
void release(void* block);  // null is allowed
void* reallocate(void* block, size_t size);
// The usable size of a block (at least what was asked for).
size_t allocationSize(const void* block);
// Makes the "memory overflow" report and ends the process with exit code 8:
// what running out of memory does, here and for operator new.
[[noreturn]] void memoryOverflow();

// Statistics for tests and benchmarks.
struct AllocatorStats {
  size_t chunks = 0;         // 30000-byte chunks taken from the heap
  size_t smallInUse = 0;     // small blocks handed out and not released
  size_t largeInUse = 0;     // heap blocks handed out and not released
};
AllocatorStats allocatorStats();

}  // namespace kcc
