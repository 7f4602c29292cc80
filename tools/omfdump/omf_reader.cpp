/*
 * Splits the bytes of an object module into records and either checks them against one another or
 * renders them as text. Both validate and dump start with splitRecords, which finds the record
 * boundaries and tests the checksums, and then walk each body with a Cursor. The checker carries
 * running counts of names, segments, groups and externals from record to record, so an index can
 * refer only to something defined earlier. It also keeps the size of the latest data record,
 * against which later fixups are measured. Iterated data goes through expandIterated in both
 * paths.
 */
#include "tools/omfdump/omf_reader.h"

#include <cstdio>
#include <functional>

namespace omf {

namespace {

// Pads to at least the given number of digits but never cuts a larger value: hex(0x5, 4) gives
// "0005" and hex(0x12345, 4) gives "12345".
std::string hex(unsigned v, int digits = 2) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

// Cursor over one record body; every read past the end sets bad.
struct Cursor {
  // Held by reference, so the vector must outlive the cursor.
  const std::vector<uint8_t>& b;
  size_t pos = 0;
  bool bad = false;
  explicit Cursor(const std::vector<uint8_t>& body) : b(body) {}
  bool more() const { return pos < b.size(); }
  // Cannot wrap below zero, because byte() stops advancing at the end. Code that sets pos directly
  // must not go past b.size().
  size_t left() const { return b.size() - pos; }
  // The other readers are all built on this one. Past the end it returns 0 and leaves pos alone,
  // so callers may read several fields first and test bad once afterwards.
  unsigned byte() {
    if (pos >= b.size()) {
      bad = true;
      return 0;
    }
    return b[pos++];
  }
  // The low byte is read in its own statement because C++ does not fix the order in which the
  // operands of | are evaluated; dword() does the same with its low word.
  unsigned word() {
    unsigned lo = byte();
    return lo | (byte() << 8);
  }
  uint32_t dword() {
    uint32_t lo = word();
    return lo | (static_cast<uint32_t>(word()) << 16);
  }
  uint32_t offsetField(bool is32) { return is32 ? dword() : word(); }
  // One byte for values up to 0x7F. With the top bit set, the other seven bits become the high
  // part of a two-byte value: 81 05 gives (1 << 8) | 5 = 261.
  unsigned index() {
    unsigned v = byte();
    if (v & 0x80) v = ((v & 0x7F) << 8) | byte();
    return v;
  }
  std::string name() {
    unsigned n = byte();
    std::string s;
    for (unsigned i = 0; i < n; ++i) s.push_back(static_cast<char>(byte()));
    return s;
  }
  // The first byte is either the length itself (below 0x80) or a marker for what follows: 0x81 two
  // bytes, 0x84 three, 0x88 four. For example, 81 00 02 gives 0x200. A different marker sets bad,
  // as the size of the field would be unknown.
  uint32_t comLength() {
    unsigned b0 = byte();
    if (b0 < 0x80) return b0;
    if (b0 == 0x81) return word();
    if (b0 == 0x84) {
      uint32_t lo = word();
      return lo | (byte() << 16);
    }
    if (b0 == 0x88) return dword();
    bad = true;
    return 0;
  }
};

// The low bit of the type byte separates the 32-bit form of a record from the 16-bit one, as with
// 0xA0 and 0xA1. It decides the width that offsetField reads.
bool is32(uint8_t type) { return type & 1; }

// Order classes: a record may not come after one of a higher class, except
// that data, fixups, LINNUM and comments mix freely at the end.
int orderClass(const Record& r) {
  switch (r.type) {
    case 0x80: return 0;
    case 0x88: return -1;  // comments may appear anywhere
    case 0x96: return 2;
    case 0x98: case 0x99: return 3;
    case 0x9A: return 4;
    case 0xB0: case 0x8C: case 0x90: case 0x91: return 5;
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0x9C: case 0x9D: case 0x94: return 7;
    case 0x8A: case 0x8B: return 8;
    default: return -2;
  }
}

// Number of bytes a fixup patches for a location code. validate adds it to the fixup's offset to
// see whether the patched field stays inside the data; codes not listed count as two bytes.
unsigned locationSize(unsigned loc, bool fix32) {
  switch (loc) {
    case 0: case 4: return 1;
    case 1: case 5: return fix32 ? 4 : 2;
    case 2: return 2;
    case 3: return fix32 ? 6 : 4;
    case 9: case 13: return 4;
    case 11: return 6;
    default: return 2;
  }
}

// Totals of what has been defined so far. Indexes in the records start at 1, so each total is also
// the highest valid index.
struct Counts {
  unsigned names = 0, segments = 0, groups = 0, externals = 0;
};

}  // namespace

std::string recordName(uint8_t type) {
  switch (type) {
    case 0x80: return "THEADR";
    case 0x88: return "COMENT";
    case 0x8A: return "MODEND";
    case 0x8B: return "MODEND32";
    case 0x8C: return "EXTDEF";
    case 0x90: return "PUBDEF";
    case 0x91: return "PUBDEF32";
    case 0x94: return "LINNUM";
    case 0x96: return "LNAMES";
    case 0x98: return "SEGDEF";
    case 0x99: return "SEGDEF32";
    case 0x9A: return "GRPDEF";
    case 0x9C: return "FIXUPP";
    case 0x9D: return "FIXUPP32";
    case 0xA0: return "LEDATA";
    case 0xA1: return "LEDATA32";
    case 0xA2: return "LIDATA";
    case 0xA3: return "LIDATA32";
    case 0xB0: return "COMDEF";
    // Unknown types still get a printable name, for example REC_B2, so that messages and dump
    // lines can identify them.
    default: return "REC_" + hex(type);
  }
}

// Stops at the first record whose boundaries cannot be relied on, since the next one could not be
// located, and returns those collected up to then. Problems are appended to errors.
std::vector<Record> splitRecords(std::string_view bytes, std::vector<std::string>& errors) {
  std::vector<Record> out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    // The smallest record is four bytes: type, two length bytes and a checksum.
    if (bytes.size() - pos < 4) {
      errors.push_back("truncated record at " + hex(static_cast<unsigned>(pos), 4));
      break;
    }
    Record r;
    r.offset = pos;
    r.type = static_cast<uint8_t>(bytes[pos]);
    size_t len = static_cast<uint8_t>(bytes[pos + 1]) | (static_cast<uint8_t>(bytes[pos + 2]) << 8);
    // The length counts the checksum byte, so zero is impossible.
    if (len == 0 || pos + 3 + len > bytes.size()) {
      errors.push_back("bad length of " + recordName(r.type) + " at " + hex(static_cast<unsigned>(pos), 4));
      break;
    }
    // All bytes of a record, checksum included, must add up to 0 modulo 256. For 80 03 00 01 41 3B
    // the sum is 0x100, which passes. A mismatch is only noted in the record; splitting goes on.
    unsigned sum = 0;
    for (size_t i = pos; i < pos + 3 + len; ++i) sum += static_cast<uint8_t>(bytes[i]);
    r.checksumOk = (sum & 0xFF) == 0;
    // Leaves out the three header bytes and the final checksum. With a length of 3 the body is two
    // bytes.
    r.body.assign(bytes.begin() + static_cast<long>(pos) + 3, bytes.begin() + static_cast<long>(pos + 2 + len));
    out.push_back(std::move(r));
    pos += 3 + len;
    if (out.back().type == 0x8A || out.back().type == 0x8B) {
      if (pos != bytes.size()) errors.push_back("bytes after MODEND");
      break;
    }
  }
  return out;
}

// Unfolds repeated blocks, appending to out. On failure it returns false, but the top-level blocks
// completed before that stay in out, and dump shows them.
bool expandIterated(const uint8_t* p, size_t n, bool wide, std::string& out) {
  std::vector<uint8_t> body(p, p + n);
  Cursor c(body);
  // A std::function, so that the lambda can call itself for nested blocks. Each block is a repeat
  // count, a block count and its content. With block count 0 the content is a length byte and that
  // many data bytes; otherwise it is that many inner blocks. Repeat 2 around one inner block of
  // repeat 3 holding "X" gives six X's.
  std::function<bool(std::string&)> block = [&](std::string& dst) -> bool {
    uint32_t repeat = wide ? c.dword() : c.word();
    unsigned count = c.word();
    std::string content;
    if (count == 0) {
      unsigned len = c.byte();
      for (unsigned i = 0; i < len; ++i) content.push_back(static_cast<char>(c.byte()));
    } else {
      for (unsigned i = 0; i < count; ++i)
        if (!block(content)) return false;
    }
    // Tested before copying, so a block that ran off the end or would grow beyond 1 MiB (0x100000
    // bytes) is refused without building the result.
    if (c.bad || content.size() * repeat > 0x100000) return false;
    for (uint32_t i = 0; i < repeat; ++i) dst += content;
    return true;
  };
  while (c.more())
    if (!block(out)) return false;
  return !c.bad;
}

// Reports problems as text and keeps going after most of them, so one call can return several per
// record. An empty result means that no check failed.
std::vector<std::string> validate(std::string_view bytes) {
  std::vector<std::string> errors;
  std::vector<Record> recs = splitRecords(bytes, errors);
  if (recs.empty()) {
    errors.push_back("no records");
    return errors;
  }
  if (recs.front().type != 0x80) errors.push_back("first record is not THEADR");
  if (recs.back().type != 0x8A && recs.back().type != 0x8B) errors.push_back("last record is not MODEND");
  Counts n;
  // Highest order class met so far. It never drops, so after a PUBDEF (class 5) every later LNAMES
  // (class 2) is reported. Negative classes neither raise it nor get compared.
  int highest = 0;
  size_t lastDataLength = 0;
  bool haveData = false;
  for (const Record& r : recs) {
    std::string where = recordName(r.type) + " at " + hex(static_cast<unsigned>(r.offset), 4) + ": ";
    if (!r.checksumOk) errors.push_back(where + "bad checksum");
    int cls = orderClass(r);
    if (cls == -2) errors.push_back(where + "unknown record type");
    if (cls >= 0) {
      if (cls < highest && !(cls == 7 && highest == 7)) errors.push_back(where + "out of order");
      if (cls > highest) highest = cls;
    }
    Cursor c(r.body);
    // Both bounds are inclusive. When nothing of that kind has been defined yet, high is 0 and
    // every index is reported.
    auto checkIndex = [&](unsigned v, unsigned low, unsigned high, const char* what) {
      if (v < low || v > high)
        errors.push_back(where + what + " index " + std::to_string(v) + " outside " + std::to_string(low) + ".." +
                         std::to_string(high));
    };
    switch (r.type) {
      case 0x80: c.name(); break;
      case 0x88: {
        c.byte();
        unsigned cls2 = c.byte();
        if (cls2 == 0xE0 && c.more()) {
          unsigned seg = c.index();
          if (seg) checkIndex(seg, 1, n.segments, "segment");
          while (c.more() && !c.bad) {
            c.name();
            c.word();
            c.byte();
          }
        } else if (cls2 == 0xE1) {
          c.word();
          c.byte();
          c.name();
        } else if (cls2 == 0xE2) {
          checkIndex(c.index(), 1, n.segments, "segment");
          c.dword();
        } else {
          // Contents of other comment classes are not interpreted. Moving to the end keeps the
          // check after the switch from reporting them as unread.
          c.pos = r.body.size();
        }
        break;
      }
      case 0x96:
        while (c.more() && !c.bad) {
          c.name();
          ++n.names;
        }
        break;
      case 0x98: case 0x99: {
        unsigned acbp = c.byte();
        // The top three bits are the alignment; 0 means an absolute segment, which has a frame
        // number and an offset byte before its length.
        if ((acbp >> 5) == 0) {
          c.word();
          c.byte();
        }
        c.offsetField(is32(r.type));
        checkIndex(c.index(), 1, n.names, "segment name");
        checkIndex(c.index(), 1, n.names, "class name");
        c.index();
        // Counted only after its own fields are checked, which gives this segment the next index
        // for the records that follow.
        ++n.segments;
        break;
      }
      case 0x9A:
        checkIndex(c.index(), 1, n.names, "group name");
        while (c.more() && !c.bad) {
          if (c.byte() != 0xFF) errors.push_back(where + "group member type is not FF");
          checkIndex(c.index(), 1, n.segments, "segment");
        }
        ++n.groups;
        break;
      case 0x8C:
        while (c.more() && !c.bad) {
          c.name();
          c.byte();
          ++n.externals;
        }
        break;
      case 0xB0:
        while (c.more() && !c.bad) {
          c.name();
          c.byte();
          unsigned t = c.byte();
          c.comLength();
          // Type 0x61 has two length fields and 0x62 just one; reading the wrong number would
          // misalign every following entry.
          if (t == 0x61) c.comLength();
          else if (t != 0x62) errors.push_back(where + "communal data type " + hex(t));
          // Communals share the numbering of EXTDEF names: after two external names, the first
          // communal is external index 3.
          ++n.externals;
        }
        break;
      case 0x90: case 0x91: {
        unsigned g = c.index();
        unsigned s = c.index();
        if (g) checkIndex(g, 1, n.groups, "group");
        // Without a base segment, a frame word follows in its place and has to be consumed before
        // the names.
        if (s) checkIndex(s, 1, n.segments, "segment");
        else c.word();
        while (c.more() && !c.bad) {
          c.name();
          c.offsetField(is32(r.type));
          c.index();
        }
        break;
      }
      case 0x94:
        c.byte();
        checkIndex(c.index(), 1, n.segments, "segment");
        if (c.left() % 4) errors.push_back(where + "odd line pairs");
        c.pos = r.body.size();
        break;
      case 0xA0: case 0xA1: {
        checkIndex(c.index(), 1, n.segments, "segment");
        uint32_t off = c.offsetField(is32(r.type));
        // Taken after the segment index and the offset have been read, so it covers the data bytes
        // alone. It stays in force for following fixup records until another data record replaces
        // it.
        lastDataLength = c.left();
        if (lastDataLength > 1024) errors.push_back(where + "more than 1024 data bytes");
        // Data may end exactly at 64K: offset 0xFFF0 with 0x10 bytes passes, with 0x11 it is
        // reported.
        if (r.type == 0xA0 && off + lastDataLength > 0x10000) errors.push_back(where + "data beyond 64K in LEDATA");
        haveData = true;
        c.pos = r.body.size();
        break;
      }
      case 0xA2: case 0xA3: {
        checkIndex(c.index(), 1, n.segments, "segment");
        c.offsetField(is32(r.type));
        std::string expanded;
        if (!expandIterated(r.body.data() + c.pos, c.left(), is32(r.type), expanded))
          errors.push_back(where + "malformed iterated blocks");
        lastDataLength = expanded.size();
        haveData = true;
        c.pos = r.body.size();
        break;
      }
      case 0x9C: case 0x9D: {
        if (!haveData) errors.push_back(where + "fixup without data record");
        while (c.more() && !c.bad) {
          unsigned b0 = c.byte();
          if (!(b0 & 0x80)) {
            errors.push_back(where + "THREAD subrecord");
            // Leaves only the loop over subrecords. Bytes still unread in this record are then
            // reported by the check after the switch as well.
            break;
          }
          // The first byte holds the location code in bits 2 to 5 and the top two bits of a 10-bit
          // data offset. C5 10 gives location 1 and offset 0x110; with a two-byte location the
          // data record must hold at least 0x112 bytes.
          unsigned loc = (b0 >> 2) & 0x0F;
          unsigned off = ((b0 & 3) << 8) | c.byte();
          bool fix32 = r.type == 0x9D;
          if (off + locationSize(loc, fix32) > lastDataLength)
            errors.push_back(where + "fixup at " + hex(off, 3) + " outside its data record");
          unsigned fd = c.byte();
          unsigned frame = (fd >> 4) & 7, target = fd & 3;
          // Accepts just frame methods 0 to 2 with explicit frame and target. Both indexes are
          // therefore present, and the two reads below need no conditions.
          if (frame >= 3 || (fd & 0x88)) {
            errors.push_back(where + "frame method or thread reference not written by this toolchain");
            break;
          }
          unsigned fi = c.index(), ti = c.index();
          // The method selects which count limits the index: segments, groups or externals. Method
          // 3 can arrive only from the target, as larger frame methods were turned away above.
          auto check = [&](unsigned method, unsigned idx) {
            if (method == 0) checkIndex(idx, 1, n.segments, "segment");
            else if (method == 1) checkIndex(idx, 1, n.groups, "group");
            else if (method == 2) checkIndex(idx, 1, n.externals, "external");
            else errors.push_back(where + "method " + std::to_string(method));
          };
          check(frame, fi);
          check(target, ti);
          // A clear bit 2 means that a displacement follows, two or four bytes wide depending on
          // the record type.
          if (!(fd & 4)) c.offsetField(fix32);
        }
        break;
      }
      case 0x8A: case 0x8B: {
        unsigned mt = c.byte();
        // Bit 6 marks a start address. Its fields are read to keep the cursor in step, but the
        // indexes are not compared with the counts.
        if (mt & 0x40) {
          unsigned fd = c.byte();
          c.index();
          c.index();
          if (!(fd & 4)) c.offsetField(is32(r.type));
        }
        break;
      }
      default: c.pos = r.body.size(); break;
    }
    // Every case must consume its whole body, or set pos to the end, to get past this. A new
    // record type needs the same care.
    if (c.bad) errors.push_back(where + "fields overrun the record");
    else if (c.more()) errors.push_back(where + "unread bytes at the end");
  }
  return errors;
}

// Gives one entry per record, headed by its file offset and name. Errors from splitting come last,
// after the records that could be read. Fields missing from a short body show as zero, without a
// message.
std::string dump(std::string_view bytes) {
  std::vector<std::string> errors;
  std::vector<Record> recs = splitRecords(bytes, errors);
  std::string out;
  for (const Record& r : recs) {
    Cursor c(r.body);
    out += hex(static_cast<unsigned>(r.offset), 6) + " " + recordName(r.type);
    auto field = [&](const std::string& s) { out += " " + s; };
    bool wide = is32(r.type);
    switch (r.type) {
      case 0x80: field("'" + c.name() + "'"); break;
      case 0x88: {
        field("attr=" + hex(c.byte()));
        field("class=" + hex(c.byte()));
        std::string text;
        while (c.more()) text.push_back(static_cast<char>(c.byte()));
        std::string shown;
        // Non-printable bytes are escaped, for example \x0D, which keeps a comment on one output
        // line.
        for (unsigned char ch : text) shown += (ch >= 0x20 && ch < 0x7F) ? std::string(1, static_cast<char>(ch)) : "\\x" + hex(ch);
        if (!text.empty()) field("'" + shown + "'");
        break;
      }
      case 0x96:
        while (c.more() && !c.bad) field("'" + c.name() + "'");
        break;
      case 0x98: case 0x99: {
        unsigned acbp = c.byte();
        // Unpacks the attribute byte: 0x68 is shown as A=3 C=2 B=0 P=0.
        field("A=" + std::to_string(acbp >> 5) + " C=" + std::to_string((acbp >> 2) & 7) + " B=" +
              std::to_string((acbp >> 1) & 1) + " P=" + std::to_string(acbp & 1));
        if ((acbp >> 5) == 0) {
          field("frame=" + hex(c.word(), 4));
          c.byte();
        }
        field("length=" + hex(c.offsetField(wide), 4));
        field("name=" + std::to_string(c.index()));
        field("class=" + std::to_string(c.index()));
        field("overlay=" + std::to_string(c.index()));
        break;
      }
      case 0x9A:
        field("name=" + std::to_string(c.index()));
        while (c.more() && !c.bad) {
          c.byte();
          field("seg=" + std::to_string(c.index()));
        }
        break;
      case 0x8C:
        while (c.more() && !c.bad) {
          field("'" + c.name() + "'");
          c.byte();
        }
        break;
      case 0xB0:
        while (c.more() && !c.bad) {
          // Read into a variable first: inside one chain of + the name and the fields after it
          // could be read in either order.
          std::string nm = c.name();
          c.byte();
          unsigned t = c.byte();
          std::string s = "'" + nm + "':" + hex(t);
          s += ":" + std::to_string(c.comLength());
          if (t == 0x61) s += ":" + std::to_string(c.comLength());
          field(s);
        }
        break;
      case 0x90: case 0x91: {
        field("group=" + std::to_string(c.index()));
        unsigned s = c.index();
        field("seg=" + std::to_string(s));
        if (!s) field("frame=" + hex(c.word(), 4));
        while (c.more() && !c.bad) {
          std::string nm = c.name();
          field("'" + nm + "'=" + hex(c.offsetField(wide), 4));
          c.index();
        }
        break;
      }
      case 0x94:
        c.byte();
        field("seg=" + std::to_string(c.index()));
        while (c.left() >= 4) {
          // A separate statement so that the line number is taken from the record before its
          // offset.
          unsigned line = c.word();
          field(std::to_string(line) + "@" + hex(c.word(), 4));
        }
        break;
      case 0xA0: case 0xA1: case 0xA2: case 0xA3: {
        field("seg=" + std::to_string(c.index()));
        field("offset=" + hex(c.offsetField(wide), 4));
        std::string data;
        if (r.type >= 0xA2) {
          // The result is ignored on purpose of display: whatever was expanded is shown, and
          // validate reports malformed blocks.
          expandIterated(r.body.data() + c.pos, c.left(), wide, data);
          c.pos = r.body.size();
        } else {
          while (c.more()) data.push_back(static_cast<char>(c.byte()));
        }
        field("size=" + std::to_string(data.size()));
        out += "\n ";
        // At most 64 bytes are printed, while size= above gives the full count.
        for (size_t i = 0; i < data.size() && i < 64; ++i) out += " " + hex(static_cast<uint8_t>(data[i]));
        if (data.size() > 64) out += " ...";
        break;
      }
      case 0x9C: case 0x9D:
        while (c.more() && !c.bad) {
          unsigned b0 = c.byte();
          if (!(b0 & 0x80)) {  // THREAD subrecord
            unsigned method = (b0 >> 2) & 7;
            std::string s = "[thread " + std::string(b0 & 0x40 ? "frame" : "target") + " " + std::to_string(b0 & 3) +
                            " method=" + std::to_string(method);
            // Frame threads with method 4 or higher carry no index. 54 prints as "[thread frame 0
            // method=5]", and reading an index there would swallow the next subrecord.
            if (!((b0 & 0x40) && method >= 4)) s += " index=" + std::to_string(c.index());
            field(s + "]");
            continue;
          }
          unsigned off = ((b0 & 3) << 8) | c.byte();
          unsigned fd = c.byte();
          // The two low bits of b0 belong to the offset and are masked out of loc: C5 10 shows
          // loc=C4 off=110.
          std::string s = "[loc=" + hex(b0 & 0xFC) + " off=" + hex(off, 3) + " fix=" + hex(fd);
          // A frame index is present only if the frame is not taken from a thread (bit 7 clear)
          // and its method is below 4. The target index likewise depends on bit 3, and the
          // displacement on bit 2.
          if (!(fd & 0x80) && ((fd >> 4) & 7) < 4) s += " frame=" + std::to_string(c.index());
          if (!(fd & 0x08)) s += " target=" + std::to_string(c.index());
          if (!(fd & 4)) s += " disp=" + hex(c.offsetField(r.type == 0x9D), 4);
          field(s + "]");
        }
        break;
      case 0x8A: case 0x8B: {
        unsigned mt = c.byte();
        field("type=" + hex(mt));
        if (mt & 0x40) {
          unsigned fd = c.byte();
          field("fix=" + hex(fd));
          field("frame=" + std::to_string(c.index()));
          field("target=" + std::to_string(c.index()));
          if (!(fd & 4)) field("disp=" + hex(c.offsetField(wide), 4));
        }
        break;
      }
      default: break;
    }
    out += "\n";
  }
  for (const std::string& e : errors) out += "error: " + e + "\n";
  return out;
}

}  // namespace omf
