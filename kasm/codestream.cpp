/*
 * Gathers the bytes of a pass into chunks, each a contiguous run in one segment, while the bytes
 * themselves go through a small buffer to the file A->itr. emitBytes finds or opens the chunk for
 * the location counter, writes the data, records the fixups and then advances the counter. While a
 * structure is being defined nothing is stored and only its own counter moves. The chunk list
 * lives in the global assembler state, so resetCodeStream has to clear it and the buffer together.
 */
#include "kasm/codestream.h"

#include <cstring>

#include "kasm/diagnostics.h"
#include "kasm/listing.h"

namespace kasm {

uint32_t IterBlock::expandedSize() const {
  // Summed in 64 bits and capped at FFFFFFFFh, so a huge nested repeat can't wrap round to a small
  // size.
  uint64_t one = content.size();
  for (const IterBlock& c : children) one += c.expandedSize();
  uint64_t total = one * repeat;
  return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

uint32_t currentLoc() {
  if (A->curStruct) return A->structLoc;
  return A->curSeg ? A->curSeg->segInfo->loc : 0;
}

void setLoc(uint32_t loc) {
  if (A->curStruct) {
    A->structLoc = loc;
    return;
  }
  if (!A->curSeg) return;
  SegmentInfo* si = A->curSeg->segInfo.get();
  si->loc = loc;
  // The counter may move back, but highest keeps the furthest offset reached.
  if (loc > si->highest) si->highest = loc;
}

bool fixupsWanted() { return A->pass >= 1 && A->lineSeverity < 2; }

void closeChunk() { A->chunkOpen = false; }

namespace {

// The bytes of the code stream not yet given to the file: the many small
// writes of the instructions become a few large ones.
constexpr size_t kPendingSize = 4096;
uint8_t pending[kPendingSize];
size_t pendingBytes = 0;

void flushPending() {
  if (pendingBytes == 0) return;
  A->itr->write(pending, pendingBytes);
  pendingBytes = 0;
}

void streamWrite(const uint8_t* data, size_t n) {
  // Held bytes go out first to keep the order. A block of 4096 bytes or more then skips the
  // buffer.
  if (n > kPendingSize - pendingBytes) {
    flushPending();
    if (n >= kPendingSize) {
      A->itr->write(data, n);
      return;
    }
  }
  std::memcpy(pending + pendingBytes, data, n);
  pendingBytes += n;
}

// Counts the held bytes too, so a chunk's itrPos is right before they reach the file.
uint64_t streamPosition() { return A->itr->tell() + pendingBytes; }

}  // namespace

void flushCodeStream() { flushPending(); }

void resetCodeStream() {
  A->chunks.clear();
  A->chunkOpen = false;
  pendingBytes = 0;  // the bytes of the pass before are written again
  A->itr->rewind();
}

namespace {

Chunk& chunkFor(uint32_t loc) {
  if (A->chunkOpen) {
    Chunk& c = A->chunks.back();
    if (c.seg == A->curSeg && c.start + c.length == loc && c.iterated.empty()) return c;
  }
  Chunk c;
  c.seg = A->curSeg;
  c.start = loc;
  c.itrPos = streamPosition();
  A->chunks.push_back(std::move(c));
  A->chunkOpen = true;
  return A->chunks.back();
}

}  // namespace

void emitBytes(const uint8_t* data, size_t n) {
  static const std::vector<Fixup> none;
  emitBytes(data, n, none);
}

void emitBytes(const uint8_t* data, size_t n, const std::vector<Fixup>& fixups) {
  if (A->curStruct) {
    A->structLoc += static_cast<uint32_t>(n);
    return;
  }
  if (!A->curSeg || n == 0) return;
  if (listingWanted()) listBytes(data, n, fixups);
  uint32_t loc = currentLoc();
  // The reference is valid only until another chunk is added to the vector.
  Chunk& c = chunkFor(loc);
  // Taken before the length grows: with 10 bytes already in the chunk, a fixup at offset 2 of the
  // new data is stored at 12.
  uint32_t base = c.length;
  streamWrite(data, n);
  c.length += static_cast<uint32_t>(n);
  if (fixupsWanted())
    for (const Fixup& f : fixups) {
      Fixup g = f;
      g.offset += base;
      c.fixups.push_back(g);
    }
  setLoc(loc + static_cast<uint32_t>(n));
}

void reserveBytes(uint32_t n) {
  if (n == 0) return;
  if (A->curStruct) {
    A->structLoc += n;
    return;
  }
  closeChunk();
  setLoc(currentLoc() + n);
}

void emitIterated(const std::vector<IterBlock>& blocks, const std::string& expanded, const std::vector<Fixup>& fixups) {
  if (A->curStruct || !A->curSeg) {
    emitBytes(reinterpret_cast<const uint8_t*>(expanded.data()), expanded.size(), fixups);
    return;
  }
  if (expanded.empty()) return;  // "0 DUP (...)": no bytes, no chunk
  closeChunk();
  // With the chunk closed, emitBytes must open a new one, so the iterated blocks describe just
  // these bytes.
  size_t before = A->chunks.size();
  emitBytes(reinterpret_cast<const uint8_t*>(expanded.data()), expanded.size(), fixups);
  // The bytes went to a chunk of their own, which the writer turns into
  // one iterated-data record.
  if (A->chunks.size() == before + 1) A->chunks.back().iterated = blocks;
  // Keeps data that follows directly out of the iterated chunk.
  closeChunk();
}

}  // namespace kasm
