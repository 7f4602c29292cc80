#pragma once
// Reader, validator and dumper of OMF object modules, for tests of the
// assembler and the linker and for people looking at an object file.
//
// validate() checks what a well-formed module written by this toolchain must
// satisfy: record framing and checksums, THEADR first and MODEND last, the
// record order (header and comments, names, segments, groups, communals and
// externals, publics, then data), every index inside its range, LEDATA at
// most 1024 data bytes, LIDATA blocks well nested, FIXUPP only after a data
// record and every fixed-up field inside that record's data.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace omf {

struct Record {
  uint8_t type = 0;
  size_t offset = 0;           // position of the type byte in the file
  std::vector<uint8_t> body;   // without type, length and checksum
  bool checksumOk = true;
};

// Splits a module into records; framing problems go to errors.
std::vector<Record> splitRecords(std::string_view bytes, std::vector<std::string>& errors);

// The problems found; empty when the module is well formed.
std::vector<std::string> validate(std::string_view bytes);

// A readable listing of every record and its fields, one record per block.
std::string dump(std::string_view bytes);

// Name of a record type ("LEDATA", "FIXUPP32", ...).
std::string recordName(uint8_t type);

// The expanded bytes of one LIDATA body's blocks (after segment and offset).
// Returns false when the blocks are malformed.
bool expandIterated(const uint8_t* p, size_t n, bool is32, std::string& out);

}  // namespace omf
