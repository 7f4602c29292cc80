/*
 * Keeps DOS memory blocks as a chain threaded through the emulated memory itself, so there is no
 * list beside it, and whatever the program writes over a header takes effect. Each walk starts at
 * first_ and steps 1 + size paragraphs from header to header until it meets a 'Z' block, a bad
 * type byte or top_. Releasing only clears the owner; neighbouring free blocks are merged later,
 * when allocate or resize comes across them. Both then use split to cut off what was not asked
 * for.
 */
#include "tools/dosrun/dos_memory.h"

#include <cstring>

namespace dosrun {

DosMemory::DosMemory(uint8_t* memory, uint16_t firstMcb, uint16_t topSegment)
    : memory_(memory), first_(firstMcb), top_(topSegment) {
  uint8_t* m = mcb(first_);
  std::memset(m, 0, 16);
  m[0] = 'Z';
  setOwner(first_, 0);
  // The header takes one paragraph itself: from 0x0060 to 0xA000 the single free block has 0x9F9F
  // paragraphs.
  setSize(first_, static_cast<uint16_t>(top_ - first_ - 1));
}

uint16_t DosMemory::owner(uint16_t m) { return static_cast<uint16_t>(mcb(m)[1] | mcb(m)[2] << 8); }
uint16_t DosMemory::size(uint16_t m) { return static_cast<uint16_t>(mcb(m)[3] | mcb(m)[4] << 8); }
void DosMemory::setOwner(uint16_t m, uint16_t v) {
  mcb(m)[1] = static_cast<uint8_t>(v);
  mcb(m)[2] = static_cast<uint8_t>(v >> 8);
}
void DosMemory::setSize(uint16_t m, uint16_t v) {
  mcb(m)[3] = static_cast<uint8_t>(v);
  mcb(m)[4] = static_cast<uint8_t>(v >> 8);
}

// Walks the chain instead of looking at the byte at segment, because an 'M' or 'Z' there may be
// ordinary data.
bool DosMemory::validMcb(uint16_t segment) {
  for (uint32_t m = first_; m < top_;) {
    if (m == segment) return true;
    uint8_t type = mcb(static_cast<uint16_t>(m))[0];
    if (type == 'Z') return false;
    if (type != 'M') return false;
    m += 1u + size(static_cast<uint16_t>(m));
  }
  return false;
}

void DosMemory::joinFreeFollowers(uint16_t m) {
  while (mcb(m)[0] == 'M') {
    uint32_t next = static_cast<uint32_t>(m) + 1 + size(m);
    if (next >= top_ || owner(static_cast<uint16_t>(next)) != 0) return;
    uint8_t* n = mcb(static_cast<uint16_t>(next));
    if (n[0] != 'M' && n[0] != 'Z') return;
    mcb(m)[0] = n[0];
    // The absorbed header becomes usable space, hence the extra 1: blocks of 5 and 10 paragraphs
    // join to 16.
    setSize(m, static_cast<uint16_t>(size(m) + 1 + size(static_cast<uint16_t>(next))));
  }
}

void DosMemory::split(uint16_t m, uint16_t paragraphs) {
  uint16_t have = size(m);
  // An exact fit leaves no remainder. With one paragraph over, the rest is a block of size 0 that
  // is all header.
  if (paragraphs >= have) return;
  uint16_t rest = static_cast<uint16_t>(m + 1 + paragraphs);
  uint8_t* r = mcb(rest);
  std::memset(r, 0, 16);
  r[0] = mcb(m)[0];
  setOwner(rest, 0);
  setSize(rest, static_cast<uint16_t>(have - paragraphs - 1));
  mcb(m)[0] = 'M';
  setSize(m, paragraphs);
}

uint16_t DosMemory::allocate(uint16_t paragraphs, uint16_t ownerPsp, uint16_t* largest) {
  uint16_t best = 0;
  for (uint32_t m = first_; m < top_;) {
    uint16_t s = static_cast<uint16_t>(m);
    uint8_t type = mcb(s)[0];
    if (type != 'M' && type != 'Z') break;
    if (owner(s) == 0) {
      joinFreeFollowers(s);
      if (size(s) >= paragraphs) {
        split(s, paragraphs);
        setOwner(s, ownerPsp);
        return static_cast<uint16_t>(s + 1);
      }
      if (size(s) > best) best = size(s);
    }
    if (mcb(s)[0] == 'Z') break;
    m += 1u + size(s);
  }
  if (largest) *largest = best;
  return 0;
}

int DosMemory::release(uint16_t segment) {
  uint16_t m = static_cast<uint16_t>(segment - 1);
  if (!validMcb(m)) return 9;
  setOwner(m, 0);
  return 0;
}

int DosMemory::resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest) {
  uint16_t m = static_cast<uint16_t>(segment - 1);
  if (!validMcb(m)) return 9;
  if (paragraphs > size(m)) {
    // Take in the free blocks that follow, then give back what is not needed.
    uint16_t keepOwner = owner(m);
    setOwner(m, 0);
    joinFreeFollowers(m);
    setOwner(m, keepOwner);
    if (paragraphs > size(m)) {
      // The free followers stay joined to the block although the call fails, so it already has
      // *largest paragraphs.
      if (largest) *largest = size(m);
      return 8;
    }
  }
  split(m, paragraphs);
  return 0;
}

void DosMemory::setName(uint16_t segment, const char* name) {
  uint8_t* m = mcb(static_cast<uint16_t>(segment - 1));
  std::memset(m + 8, 0, 8);
  for (int i = 0; i < 8 && name[i]; ++i) m[8 + i] = static_cast<uint8_t>(name[i]);
}

}  // namespace dosrun
