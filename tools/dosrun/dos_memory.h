#pragma once
// DOS memory blocks: a chain of memory control blocks (MCBs) laid out in the
// emulated memory as DOS lays them out, so that programs that look at their
// own block see what they expect.
//
// An MCB is one paragraph before its block: byte 0 'M' (more follow) or 'Z'
// (last), word 1 the owning PSP (0 = free), word 3 the block size in
// paragraphs, bytes 8-15 the owner's name.
#include <cstdint>

namespace dosrun {

class DosMemory {
 public:
  // memory: the emulated address space; the chain runs from firstMcb up to
  // topSegment (exclusive).
  DosMemory(uint8_t* memory, uint16_t firstMcb, uint16_t topSegment);

  // First fit. Returns the segment of the block (MCB + 1), or 0 when no free
  // block is large enough; *largest then holds the largest free size.
  uint16_t allocate(uint16_t paragraphs, uint16_t owner, uint16_t* largest);
  // DOS error code (0 on success): 9 when segment does not follow an MCB.
  int release(uint16_t segment);
  // Grows or shrinks the block at segment. DOS error code: 8 with *largest the
  // most the block could have, 9 for a bad block.
  int resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest);
  // Sets the owner name shown in an MCB (8 bytes, blank filled).
  void setName(uint16_t segment, const char* name);

 private:
  uint8_t* mcb(uint16_t segment) { return memory_ + static_cast<uint32_t>(segment) * 16; }
  bool validMcb(uint16_t segment);
  void joinFreeFollowers(uint16_t segment);
  void split(uint16_t segment, uint16_t paragraphs);
  uint16_t owner(uint16_t m);
  uint16_t size(uint16_t m);
  void setOwner(uint16_t m, uint16_t v);
  void setSize(uint16_t m, uint16_t v);

  uint8_t* memory_;
  uint16_t first_;
  uint16_t top_;
};

}  // namespace dosrun
