/*
 * Turns the temporary image that pass two built into the bytes of the output, in one of three
 * forms. The EXE and memory forms copy the image from st.image to st.output through copyImage(),
 * the first behind a header with relocations and a checksum over header and image. The HEX form
 * walks the image as a chain of blocks, a 12-byte header and its data each, and prints them as
 * text records. All three rely on st.imageEnd as pass two left it.
 */
#include "kil/output_writers.h"

#include <algorithm>
#include <cstdio>

#include "kil/debug_info.h"
#include "kil/diagnostics.h"
#include "kil/link.h"

namespace kil {

namespace {

// Copies n image bytes from the temporary file's current position to the
// output in pieces of up to 1024 bytes; adds their words to *sum when given.
void copyImage(uint64_t n, uint32_t* sum) {
  LinkState& st = state();
  uint8_t piece[1024];
  // odd and low hold the first half of a word until its second byte comes. Bytes 01 02 03 add
  // 0x0201 in the loop and 0x0003 after it.
  bool odd = false;
  uint8_t low = 0;
  while (n > 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof piece, n));
    size_t got = st.image->read(piece, want);
    // A short read still yields the full count, padded with zeros, so the output keeps the length
    // that the header states.
    if (got < want) std::fill(piece + got, piece + want, 0);
    st.output->write(piece, want);
    if (sum) {
      for (size_t i = 0; i < want; ++i) {
        if (odd) *sum += static_cast<uint32_t>(low | piece[i] << 8);
        else low = piece[i];
        odd = !odd;
      }
    }
    n -= want;
  }
  if (sum && odd) *sum += low;
}

uint16_t u16(uint64_t v) { return static_cast<uint16_t>(v & 0xFFFF); }

}  // namespace

void writeExe() {
  LinkState& st = state();
  const Settings& s = st.settings;
  if (!st.stackSeen) report(3000);
  if (!st.entrySet) report(3001);
  uint64_t relocs = st.relocations.size();
  // Rounded up to whole paragraphs, because the header field counts those: 3 relocations take 30 +
  // 12 = 42 bytes and give 48. Without minimalHeader the result is at least 512.
  uint64_t header = (30 + 4 * relocs + 15) / 16 * 16;
  if (!s.minimalHeader && header <= 512) header = 512;
  uint64_t fileSize = header + st.imageEnd;
  int64_t d = static_cast<int64_t>(st.memoryImageEnd) - static_cast<int64_t>(st.imageEnd);
  // Paragraphs needed in memory beyond the bytes in the file: d = 33 gives (32 >> 4) + 1 = 3.
  uint32_t minAlloc = d > 0 ? static_cast<uint32_t>(((d - 1) >> 4) + 1) : 0;
  if (s.minAllocGiven && s.minAlloc > 0) {
    if (s.minAlloc < minAlloc) report(3013);
    minAlloc = s.minAlloc;
  }
  uint32_t maxAlloc = 0xFFFF;
  if (s.maxAllocGiven && s.maxAlloc > 0) {
    if (s.maxAlloc < minAlloc) report(3014);
    maxAlloc = s.maxAlloc;
  }
  // SS is stackStart rounded down to a paragraph, so SP makes up for the remainder: start 0x1238
  // and size 0x400 give SS 0x123 and SP 0x408.
  uint64_t sp = static_cast<uint64_t>(st.stackSize) + st.stackStart % 16;
  if (sp >= 0xFFFF) sp = 0xFFFF;
  // The second and third words are the bytes in the last 512-byte page and the number of pages:
  // 1000 bytes give 488 and 2. The tenth is the checksum, zero for now so that it adds nothing to
  // sum.
  uint16_t fields[15] = {0x5A4D,
                         u16(fileSize % 512),
                         u16(((fileSize - 1) >> 9) + 1),
                         u16(relocs),
                         u16(header / 16),
                         u16(minAlloc),
                         u16(maxAlloc),
                         u16(st.stackStart / 16),
                         u16(sp),
                         0,
                         st.entryIp,
                         st.entryCs,
                         0x1E,
                         0,
                         1};
  uint32_t sum = 0;
  for (uint16_t w : fields) {
    st.output->writeWord(w);
    sum += w;
  }
  for (const RelocationEntry& r : st.relocations) {
    uint32_t offset = r.address % 0x10000;
    uint32_t segment = ((r.address >> 16) % 16) * 0x1000;
    // Moves the pair down so that the relocated word cannot run past the end of its 64 KB segment.
    // Address 0x1FFF5 becomes 1001:FFE5, which is the same byte.
    if (offset >= 0xFFF0) {
      offset -= 16;
      segment += 1;
    }
    st.output->writeWord(u16(offset));
    st.output->writeWord(u16(segment));
    sum += offset + segment;
  }
  static const uint8_t zeros[256] = {};
  for (uint64_t at = 30 + 4 * relocs; at < header;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof zeros, header - at));
    st.output->write(zeros, n);
    at += n;
  }
  st.image->rewind();
  copyImage(st.imageEnd, &sum);
  uint16_t checksum = static_cast<uint16_t>(0xFFFF - (sum & 0xFFFF));
  // Byte 18 is the tenth header word. The value brings the sum of all words to 0xFFFF modulo
  // 0x10000. Appending after this would overwrite the header, because the position stays inside
  // it.
  st.output->seek(18);
  st.output->writeWord(checksum);
  st.exeChecksum = checksum;
  if (st.debug) debugEnd(checksum);
}

void writeMemoryImage() {
  LinkState& st = state();
  bool com = st.settings.outputKind() == OutputKind::Com;
  uint64_t from = 0;
  if (com) {
    // A COM program is loaded at offset 256, so the first 256 bytes are checked and then dropped;
    // an image that ends there has nothing to write.
    if (st.imageEnd <= 256) fatal(1018);
    uint8_t head[256];
    st.image->rewind();
    size_t got = st.image->read(head, sizeof head);
    if (std::any_of(head, head + got, [](uint8_t b) { return b != 0; })) report(3008);
    if (!st.relocations.empty()) report(3009);
    from = 256;
  }
  st.image->seek(from);
  copyImage(st.imageEnd - from, nullptr);
  if (com && st.debug) debugEnd(0);
}

namespace {

class HexWriter {
 public:
  HexWriter() : st_(state()) {}

  void run() {
    uint64_t pos = 0;
    bool havePrevious = false;
    uint32_t previous = 0;
    while (pos < st_.imageEnd) {
      uint8_t h[12] = {};
      st_.image->seek(pos);
      // Each block starts with the marker byte that PassTwo::data() puts there; another value
      // means the walk has lost the chain.
      if (st_.image->read(h, 12) != 12 || h[0] != 0x23) fatal(1022);
      bool output = h[1] != 0;
      uint32_t base = static_cast<uint32_t>(h[4] | h[5] << 8 | h[6] << 16 | static_cast<uint32_t>(h[7]) << 24);
      uint32_t offset = static_cast<uint32_t>(h[8] | h[9] << 8);
      uint32_t count = static_cast<uint32_t>(h[10] | h[11] << 8);
      if (!havePrevious || base != previous) {
        previous = base;
        havePrevious = true;
        if (output) addressRecords(base);
      }
      if (output) dataRecords(pos + 12, offset, count);
      pos += 12 + count;
    }
    if (st_.entrySet) {
      record({0x04, 0x00, 0x00, 0x03, static_cast<uint8_t>(st_.entryCs >> 8), static_cast<uint8_t>(st_.entryCs),
              static_cast<uint8_t>(st_.entryIp >> 8), static_cast<uint8_t>(st_.entryIp)});
    }
    st_.output->writeString(":00000001FF\r\n");
  }

 private:
  void record(std::initializer_list<uint8_t> bytes) { record(std::vector<uint8_t>(bytes)); }
  void record(const std::vector<uint8_t>& bytes) {
    std::string line = ":";
    uint8_t sum = 0;
    char hex[4];
    for (uint8_t b : bytes) {
      std::snprintf(hex, sizeof hex, "%02X", b);
      line += hex;
      sum = static_cast<uint8_t>(sum + b);
    }
    // The checksum is the negated sum, so the bytes of a record add up to zero: 00 00 00 01 gives
    // FF.
    std::snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(0x100 - sum));
    line += hex;
    line += "\r\n";
    st_.output->writeString(line);
  }

  void addressRecords(uint32_t b) {
    if (b % 16 != 0) fatal(1024);
    uint32_t s = 0, u = 0;
    if (!st_.settings.preferLinear) {
      // The segment part takes as much of the base as 16 bits of paragraphs can hold, and the
      // linear part the rest: 0x123450 gives s = 0x2345, r = 0x100000 and u = 0x10.
      s = (b / 16) % 0x10000;
      uint32_t r = b - 16 * s;
      if (s != 0) segmentRecords_ = true;
      if (r != 0) {
        linearRecords_ = true;
        u = r / 0x10000;
      }
    } else {
      u = b / 0x10000;
      if (u != 0) linearRecords_ = true;
      if (b % 0x10000 != 0) {
        segmentRecords_ = true;
        s = (b % 0x10000) / 16;
      }
    }
    // The flags stay set once a kind of record has been used. A later base whose part is zero then
    // still writes that record, which cancels the value in force.
    if (linearRecords_) record({0x02, 0x00, 0x00, 0x04, static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)});
    if (segmentRecords_) record({0x02, 0x00, 0x00, 0x02, static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s)});
  }

  void dataRecords(uint64_t from, uint32_t offset, uint32_t count) {
    uint8_t piece[1024];
    uint32_t done = 0;
    while (done < count) {
      uint32_t n = std::min<uint32_t>(sizeof piece, count - done);
      st_.image->seek(from + done);
      if (st_.image->read(piece, n) != n) fatal(1022);
      uint32_t p = (offset + done) & 0xFFFF;
      for (uint32_t i = 0; i < n;) {
        uint32_t take = std::min<uint32_t>(16, n - i);
        // Ends each record at a 16-byte boundary, so none crosses 64 KB: 20 bytes at 0x0FFA become
        // 6 bytes and then 14 at 0x1000.
        if (take > 16 - p % 16) take = 16 - p % 16;
        std::vector<uint8_t> rec = {static_cast<uint8_t>(take), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                                    0x00};
        rec.insert(rec.end(), piece + i, piece + i + take);
        record(rec);
        i += take;
        p = (p + take) & 0xFFFF;
      }
      done += n;
    }
  }

  LinkState& st_;
  bool segmentRecords_ = false;
  bool linearRecords_ = false;
};

}  // namespace

void writeHex() { HexWriter().run(); }

}  // namespace kil
