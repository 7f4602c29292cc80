/*
 * Hands out memory blocks, each preceded by a header that tells release and reallocate where the
 * block came from. Requests up to 1024 bytes are rounded up to a size class and served from that
 * class's free list, or cut from the current chunk when the list is empty; larger ones go straight
 * to malloc. Released small blocks return to their list, and chunks are never given back to the
 * heap. One mutex guards the lists, the chunk position and the statistics.
 */
#include "kcc/framework/allocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "kcc/framework/error_reporter.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KCC_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KCC_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KCC_POISON(p, n) ((void)(p), (void)(n))
#define KCC_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kcc {

namespace {

// The header keeps the block's size class (0 = heap block) and its size; it
// is as large as the strictest alignment so that the data after it is
// aligned for any type.
constexpr size_t kAlign = alignof(std::max_align_t);
struct alignas(kAlign) Header {
  uint32_t sizeClass;
  uint32_t pad;
  size_t size;
};
static_assert(sizeof(Header) % kAlign == 0);

constexpr size_t kChunkSize = 30000;
constexpr size_t kClassStep = kAlign;
constexpr size_t kLargestSmall = 1024;
constexpr size_t kClassCount = kLargestSmall / kClassStep;

// Laid over the start of a released block, where it overwrites part of the Header.
struct FreeBlock {
  FreeBlock* next;
};

struct Pools {
  std::mutex lock;
  FreeBlock* freeLists[kClassCount + 1] = {};
  char* chunkCursor = nullptr;
  size_t chunkLeft = 0;
  AllocatorStats stats;
};

Pools& pools() {
  static Pools* p = new Pools;  // never destroyed: blocks may be released during exit
  return *p;
}

// Rounds up to whole steps: with a kAlign of 16, 17 bytes give class 2. Size 0 gives class 1,
// because class 0 marks a heap block.
size_t classOf(size_t size) { return size == 0 ? 1 : (size + kClassStep - 1) / kClassStep; }

Header* headerOf(const void* block) {
  return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(block)) - sizeof(Header));
}

void* carveSmall(Pools& p, size_t cls) {
  size_t blockSize = sizeof(Header) + cls * kClassStep;
  // What is left of the old chunk is given up when the next block does not fit.
  if (p.chunkLeft < blockSize) {
    char* chunk = static_cast<char*>(std::malloc(kChunkSize));
    if (!chunk) return nullptr;
    KCC_POISON(chunk, kChunkSize);
    ++p.stats.chunks;
    // Chunks from malloc are aligned for any type, and every block size is a
    // multiple of that alignment, so every carved block is aligned too.
    p.chunkCursor = chunk;
    p.chunkLeft = kChunkSize - kChunkSize % kAlign;
  }
  char* block = p.chunkCursor;
  p.chunkCursor += blockSize;
  p.chunkLeft -= blockSize;
  return block;
}

}  // namespace

[[noreturn]] void memoryOverflow() {
  ErrorReporter::instance().report(Severity::Error, "memory overflow");
  std::exit(8);
}

void* allocate(size_t size) {
  if (size > kLargestSmall) {
    if (size > SIZE_MAX - sizeof(Header)) memoryOverflow();
    void* raw = std::malloc(sizeof(Header) + size);
    if (!raw) memoryOverflow();
    Header* h = static_cast<Header*>(raw);
    // Class 0 makes release use free instead of a free list.
    h->sizeClass = 0;
    h->size = size;
    Pools& p = pools();
    std::lock_guard<std::mutex> guard(p.lock);
    ++p.stats.largeInUse;
    return h + 1;
  }
  size_t cls = classOf(size);
  Pools& p = pools();
  std::lock_guard<std::mutex> guard(p.lock);
  void* block;
  if (FreeBlock* f = p.freeLists[cls]) {
    KCC_UNPOISON(f, sizeof(Header) + cls * kClassStep);
    p.freeLists[cls] = f->next;
    block = f;
  } else {
    block = carveSmall(p, cls);
    if (!block) memoryOverflow();
    KCC_UNPOISON(block, sizeof(Header) + cls * kClassStep);
  }
  Header* h = static_cast<Header*>(block);
  // The header is written anew for a reused block too, since the free-list link overwrote it.
  h->sizeClass = static_cast<uint32_t>(cls);
  h->size = size;
  ++p.stats.smallInUse;
  return h + 1;
}

void release(void* block) {
  if (!block) return;
  Header* h = headerOf(block);
  Pools& p = pools();
  if (h->sizeClass == 0) {
    {
      std::lock_guard<std::mutex> guard(p.lock);
      --p.stats.largeInUse;
    }
    std::free(h);
    return;
  }
  // Read before the link is written, because the link lies over this field.
  size_t cls = h->sizeClass;
  std::lock_guard<std::mutex> guard(p.lock);
  FreeBlock* f = reinterpret_cast<FreeBlock*>(h);
  f->next = p.freeLists[cls];
  p.freeLists[cls] = f;
  --p.stats.smallInUse;
  // The link stays readable for the allocator; the rest of the block is poisoned.
  KCC_POISON(reinterpret_cast<char*>(f) + sizeof(FreeBlock), sizeof(Header) + cls * kClassStep - sizeof(FreeBlock));
}

void* reallocate(void* block, size_t size) {
  if (!block) return allocate(size);
  Header* h = headerOf(block);
  // The block stays in place while its class has room, and it keeps its class when it shrinks.
  if (h->sizeClass != 0 && size <= h->sizeClass * kClassStep) {
    h->size = size;
    return block;
  }
  if (h->sizeClass == 0 && size > kLargestSmall) {
    if (size > SIZE_MAX - sizeof(Header)) memoryOverflow();
    void* raw = std::realloc(h, sizeof(Header) + size);
    if (!raw) memoryOverflow();
    Header* nh = static_cast<Header*>(raw);
    // realloc carried the header over, so sizeClass is still 0 and only the size changes.
    nh->size = size;
    return nh + 1;
  }
  void* fresh = allocate(size);
  // Copies the smaller of the old and new sizes, so neither block is overrun.
  std::memcpy(fresh, block, h->size < size ? h->size : size);
  release(block);
  return fresh;
}

// A small block reports its whole class: with a kAlign of 16, a request for 20 bytes gives 32.
size_t allocationSize(const void* block) {
  const Header* h = headerOf(block);
  return h->sizeClass == 0 ? h->size : h->sizeClass * kClassStep;
}

AllocatorStats allocatorStats() {
  Pools& p = pools();
  std::lock_guard<std::mutex> guard(p.lock);
  return p.stats;
}

}  // namespace kcc
