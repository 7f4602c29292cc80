#include "kcc/framework/object_pool.h"

#include <cstdlib>
#include <new>

#include "kcc/framework/allocator.h"

#if defined(__SANITIZE_ADDRESS__)
#define KCC_POOL_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KCC_POOL_FROM_HEAP 1
#endif
#endif

namespace kcc {

#if defined(KCC_POOL_FROM_HEAP)

void* allocatePooled(size_t size) { return ::operator new(size); }
void releasePooled(void* block, size_t) { ::operator delete(block); }

#else

namespace {

constexpr size_t kStep = 16;           // block sizes are multiples of this
constexpr size_t kLargest = 512;       // larger objects come from the heap
constexpr size_t kChunk = 64 * 1024;   // blocks are carved from chunks this large
constexpr size_t kClasses = kLargest / kStep + 1;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  FreeBlock* free[kClasses];
  char* cursor;
  size_t left;
};

thread_local Pool pool;  // zero-initialised: no lists, no chunk

size_t classOf(size_t size) { return size == 0 ? 1 : (size + kStep - 1) / kStep; }

void* carve(size_t cls) {
  size_t bytes = cls * kStep;
  if (pool.left < bytes) {
    // The rest of the old chunk is left unused. Chunks are never given
    // back: their blocks live on in the lists.
    pool.cursor = static_cast<char*>(std::malloc(kChunk));
    if (!pool.cursor) memoryOverflow();
    pool.left = kChunk;
  }
  void* block = pool.cursor;
  pool.cursor += bytes;
  pool.left -= bytes;
  return block;
}

}  // namespace

void* allocatePooled(size_t size) {
  if (size > kLargest) return ::operator new(size);
  size_t cls = classOf(size);
  if (FreeBlock* f = pool.free[cls]) {
    pool.free[cls] = f->next;
    return f;
  }
  return carve(cls);
}

void releasePooled(void* block, size_t size) {
  if (!block) return;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  size_t cls = classOf(size);
  auto* f = static_cast<FreeBlock*>(block);
  f->next = pool.free[cls];
  pool.free[cls] = f;
}

#endif

}  // namespace kcc
