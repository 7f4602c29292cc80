/*
 * Hands out memory and keeps the two totals for the report. Pool requests go through carve, which
 * cuts them from the current block and calls for a new one when they do not fit; direct requests
 * go to malloc one by one. The configuration is read when a block is needed, so it has to be set
 * before the first pool allocation to affect all blocks.
 */
#include "rtl/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "rtl/abort.h"
#include "rtl/console.h"

namespace rtl {

namespace {
MemoryConfig config;
long nearBytes = 0;
long farBytes = 0;
char* blockPos = nullptr;
// Every block stays listed, so that pool memory stays reachable until exit.
std::vector<void*>& blocks() {
  static auto* list = new std::vector<void*>;  // never destroyed
  return *list;
}
size_t blockLeft = 0;

std::string farFailureText() {
  char buf[128];
  std::snprintf(buf, sizeof buf, "by far : allocated %ld near memory and %ld far memory", nearBytes, farBytes);
  return buf;
}
}  // namespace

void configureMemory(const MemoryConfig& c) { config = c; }

namespace {

// Takes n bytes (n already rounded) at the given alignment from the current
// block, starting a new block when they do not fit.
void* carve(size_t n, size_t align) {
  // Bytes to the next multiple of align: address 1002 with align 8 gives 6, leading to 1008.
  size_t pad = (align - reinterpret_cast<uintptr_t>(blockPos) % align) % align;
  if (!blockPos || pad + n > blockLeft) {
    void* block = nullptr;
    size_t size = config.blockSize;
    // With the defaults it tries 64000, 57600 and so on down to 12800; the next size, 6400, is
    // below minBlock.
    while (size >= config.minBlock) {
      block = std::malloc(size);
      if (block) break;
      // The size is unsigned, so subtracting a larger step would wrap around to a huge value.
      if (size < config.blockStep) break;
      size -= config.blockStep;
    }
    // A block smaller than the request is also a failure, so no pool request can exceed blockSize.
    if (!block || size < n) {
      std::free(block);
      raiseAbort(AbortKind::OutOfMemory, farFailureText());
    }
    std::memset(block, 0, size);
    blocks().push_back(block);
    // The whole block counts at once, not the parts handed out.
    farBytes += static_cast<long>(size);
    blockPos = static_cast<char*>(block);
    blockLeft = size;
    pad = 0;  // malloc memory is aligned for every type
  }
  void* p = blockPos + pad;
  blockPos += pad + n;
  blockLeft -= pad + n;
  return p;
}

}  // namespace

// Rounds 5 up to 6 and leaves 6 alone, so positions in a block stay even without padding.
void* poolAllocate(size_t n) { return carve((n + 1) & ~static_cast<size_t>(1), 1); }

void* poolAllocateAligned(size_t n, size_t align) {
  // An align of 0 would divide by zero in carve.
  if (align < 2) align = 2;
  return carve((n + 1) & ~static_cast<size_t>(1), align);
}

const char* poolString(std::string_view s) {
  char* p = static_cast<char*>(poolAllocate(s.size() + 1));
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

void* directAllocate(size_t n) {
  // malloc(0) may return null, which would look like exhausted memory.
  void* p = std::malloc(n ? n : 1);
  if (!p) raiseAbort(AbortKind::OutOfMemory, "32bit memory allocation");
  nearBytes += static_cast<long>(n);
  return p;
}

void* directAllocateFar(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "by far direct (%d) : allocated %ld near memory and %ld far memory",
                  static_cast<int>(n), nearBytes, farBytes);
    raiseAbort(AbortKind::OutOfMemory, buf);
  }
  farBytes += static_cast<long>(n);
  return p;
}

void countNear(long bytes) { nearBytes += bytes; }
void countFar(long bytes) { farBytes += bytes; }
long nearTotal() { return nearBytes; }
long farTotal() { return farBytes; }

std::string memoryReportLine(std::string_view stage) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*s : allocated near %ld and far %ld bytes memory", static_cast<int>(stage.size()),
                stage.data(), nearBytes, farBytes);
  // Added outside the buffer, so a long stage text that gets cut off cannot cost the line its end.
  return std::string(buf) + std::string(config.reportLineEnd);
}

void printMemoryReport(std::string_view stage) { consoleWrite(memoryReportLine(stage)); }

}  // namespace rtl
