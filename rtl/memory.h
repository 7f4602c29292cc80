#pragma once
// Memory with accounting.
//
// Two totals are kept for the memory report (/v of both programs): "near",
// the bytes of ordinary direct allocations, and "far", the size of the pool
// blocks (plus, in the linker, its large direct buffers). Pool memory is
// carved from blocks and never freed before exit.
//
// The block sizes and the failure texts differ between the programs, so they
// are a configuration set once at start-up (configureMemory); the defaults
// are the assembler's.
#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

struct MemoryConfig {
  // A new pool block is first asked at blockSize bytes, then at blockStep
  // bytes less after each failure while the size stays at least minBlock.
  size_t blockSize = 64000;
  size_t blockStep = 6400;
  size_t minBlock = 6401;
  // Line end of the memory report line.
  std::string_view reportLineEnd = "\r\n";
};

void configureMemory(const MemoryConfig& config);

// Pool allocation: n rounded up to even, from the current block; a new block
// when it does not fit (the rest of the old block is abandoned). Memory is
// zeroed. Failure: abort OutOfMemory with
// "by far : allocated %ld near memory and %ld far memory".
void* poolAllocate(size_t n);

// As poolAllocate, at an address that is a multiple of align (a power of two
// no larger than the alignment malloc guarantees); the padding skipped to
// reach it is abandoned like the rest of a full block.
void* poolAllocateAligned(size_t n, size_t align);

// Typed helper: constructs a T in pool memory (never destroyed), aligned for
// T.
template <class T, class... Args>
T* poolNew(Args&&... args) {
  return new (poolAllocateAligned(sizeof(T), alignof(T))) T(static_cast<Args&&>(args)...);
}

// Copies a string into pool memory with a terminating NUL.
const char* poolString(std::string_view s);

// Ordinary allocation counted as near memory; failure is abort OutOfMemory
// with "32bit memory allocation".
void* directAllocate(size_t n);

// Large direct allocation counted as far memory (the linker's file buffers);
// failure is abort OutOfMemory with
// "by far direct (%d) : allocated %ld near memory and %ld far memory".
void* directAllocateFar(size_t n);

// Adds to the totals for memory obtained elsewhere (for instance by standard
// containers the program sizes itself).
void countNear(long bytes);
void countFar(long bytes);

long nearTotal();
long farTotal();

// "%s : allocated near %ld and far %ld bytes memory" + the configured line end.
std::string memoryReportLine(std::string_view stage);
void printMemoryReport(std::string_view stage);

}  // namespace rtl
