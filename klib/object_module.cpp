/*
 * Works on object modules as a flat run of records, each with a type byte, a 16-bit length and a
 * body ending in a checksum. Both public functions start from splitRecords, which yields nothing
 * unless the module is complete. analyzeModule then gathers names and notes their place relative
 * to the data, while hoistPublicRecords rebuilds the bytes in a new order without altering a
 * record.
 */
#include "klib/object_module.h"

#include <cstdint>

namespace klib {

namespace {

struct Record {
  uint8_t type;
  size_t start;   // offset of the type byte
  size_t size;    // whole record, with header and checksum
};

// The records up to MODEND; empty when the bytes are no complete module.
std::vector<Record> splitRecords(std::string_view b) {
  std::vector<Record> records;
  size_t at = 0;
  while (at + 3 <= b.size()) {
    uint8_t type = static_cast<uint8_t>(b[at]);
    // The low byte comes first and the count includes the checksum: 80 05 00 gives 5, a record of
    // 8 bytes.
    size_t len = static_cast<uint8_t>(b[at + 1]) | static_cast<size_t>(static_cast<uint8_t>(b[at + 2])) << 8;
    if (at + 3 + len > b.size()) return {};
    records.push_back({type, at, 3 + len});
    at += 3 + len;
    if (records.front().type != 0x80) return {};
    if (type == 0x8A || type == 0x8B) return records;
  }
  return {};
}

bool isData(uint8_t t) { return t >= 0xA0 && t <= 0xA3; }
bool definesNames(uint8_t t) { return t == 0x90 || t == 0x91 || t == 0xB0; }
// Records that define no index and may be stepped over when hoisting.
bool definesNoIndex(uint8_t t) { return isData(t) || t == 0x9C || t == 0x9D || t == 0x94 || t == 0x95 || t == 0x88; }

// Names of a PUBDEF or COMDEF body; stops quietly at malformed fields.
void collectNames(uint8_t type, std::string_view body, std::vector<std::string>& out) {
  size_t at = 0;
  auto index = [&]() -> unsigned {
    if (at >= body.size()) return 0;
    unsigned v = static_cast<uint8_t>(body[at++]);
    // A set high bit means a two-byte index, high part first: 81 02 gives 0x102.
    if (v & 0x80) v = (v & 0x7F) << 8 | (at < body.size() ? static_cast<uint8_t>(body[at++]) : 0);
    return v;
  };
  auto length = [&]() {
    if (at >= body.size()) return;
    uint8_t b = static_cast<uint8_t>(body[at++]);
    // Values up to 0x80 stand for themselves; the markers announce 2, 3 or 4 more bytes.
    at += b == 0x81 ? 2 : b == 0x84 ? 3 : b == 0x88 ? 4 : 0;
  };
  if (type != 0xB0) {
    index();
    // With segment index 0 a two-byte frame number follows, which must be skipped to reach the
    // first name.
    if (index() == 0) at += 2;
  }
  while (at < body.size()) {
    size_t n = static_cast<uint8_t>(body[at++]);
    if (at + n > body.size()) return;
    out.emplace_back(body.substr(at, n));
    at += n;
    if (type == 0xB0) {
      at += 1;
      uint8_t kind = at < body.size() ? static_cast<uint8_t>(body[at]) : 0;
      ++at;
      length();
      // A far communal carries two lengths, element count and element size; other kinds have one.
      if (kind == 0x61) length();
    } else {
      at += type == 0x91 ? 4 : 2;
      index();
    }
  }
}

}  // namespace

ModuleInfo analyzeModule(std::string_view b) {
  ModuleInfo info;
  std::vector<Record> records = splitRecords(b);
  if (records.empty()) return info;
  info.valid = true;
  info.length = records.back().start + records.back().size;
  bool dataSeen = false;
  for (const Record& r : records) {
    if (isData(r.type)) dataSeen = true;
    if (definesNames(r.type)) {
      // The body excludes the three header bytes and the checksum, which would otherwise be read
      // as a name length.
      collectNames(r.type, b.substr(r.start + 3, r.size - 4), info.publics);
      if (dataSeen) info.namesAfterData = true;
    }
  }
  return info;
}

// An incomplete module yields an empty string, so check it with analyzeModule first. Records keep
// their relative order within each of the three parts.
std::string hoistPublicRecords(std::string_view b, bool* stuck) {
  *stuck = false;
  std::vector<Record> records = splitRecords(b);
  size_t firstData = records.size();
  for (size_t i = 0; i < records.size(); ++i) {
    if (isData(records[i].type)) {
      firstData = i;
      break;
    }
  }
  std::string before, moved, after;
  bool blocked = false;
  for (size_t i = 0; i < records.size(); ++i) {
    std::string_view bytes = b.substr(records[i].start, records[i].size);
    if (i < firstData) {
      before += bytes;
    } else if (definesNames(records[i].type) && !blocked) {
      moved += bytes;
    } else {
      if (definesNames(records[i].type)) *stuck = true;
      // A record that may define an index blocks all later moves, since a name record behind it
      // could refer to that index. The flag is never cleared.
      if (!definesNoIndex(records[i].type) && !definesNames(records[i].type)) blocked = true;
      after += bytes;
    }
  }
  return before + moved + after;
}

}  // namespace klib
