#pragma once
// The code stream: bytes per segment in chunks, with their fixups, written
// to the temporary file "$$KASM.ITR" during each pass.
#include <cstdint>
#include <vector>

#include "kasm/assembler.h"

namespace kasm {

// Location counter of the current segment (or structure being defined).
uint32_t currentLoc();
void setLoc(uint32_t loc);

// Appends bytes at the location counter of the current segment; the fixups'
// offsets are relative to the first byte given. Advances the counter.
void emitBytes(const uint8_t* data, size_t n, const std::vector<Fixup>& fixups);
void emitBytes(const uint8_t* data, size_t n);
// Advances the location counter without data (reserved space).
void reserveBytes(uint32_t n);
// Ends the current chunk (segment closed, ORG, out-of-order data).
void closeChunk();
// Emits an iterated-data definition as a chunk of its own.
void emitIterated(const std::vector<IterBlock>& blocks, const std::string& expanded, const std::vector<Fixup>& fixups);

// Whether fixups are recorded now (from the second pass on, and not on a
// line that already reported an error).
bool fixupsWanted();

// Resets the stream for a new pass.
void resetCodeStream();
// Writes out the bytes still held back, before the stream is read.
void flushCodeStream();

}  // namespace kasm
