/*
 * Reads each module's object records again and builds the temporary image, correcting data bytes
 * in place as fixup records arrive. module() rebuilds the segment, group and external tables that
 * record indexes refer to, then dispatches records until the end-of-module record. data() writes a
 * record's bytes and leaves its segment, offset, length and image position in members; later fixup
 * records work from these, so record order matters. Segment addresses and group bases must already
 * be final, because fixup values are computed from them. In hex output the image is a series of
 * blocks with headers instead of a flat memory picture.
 */
#include "kil/pass_two.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "kil/debug_info.h"
#include "kil/diagnostics.h"
#include "kil/link.h"
#include "kil/map_file.h"
#include "kil/object_reader.h"
#include "kil/pass_one.h"
#include "kil/placement.h"
#include "kil/symbols.h"
#include "rtl/memory.h"

namespace kil {

namespace {

// Limit for the expanded bytes of one iterated record. blockSize reports anything larger as 65536,
// one above the limit, which is all its caller needs to reject the record.
constexpr uint32_t kMaxIteratedBytes = 65535;
// The outermost block has depth 0, so 33 levels pass and the next is rejected. This bounds the
// recursion of blockSize, and of expandBlock too, which runs on blocks blockSize has accepted.
constexpr int kMaxIterationDepth = 32;

// A frame or target as a fixup computes it.
struct Resolved {
  // A linear address, signed and 64 bits wide so that differences and negative displacements do
  // not wrap before they are range-checked.
  int64_t value = 0;
  // The symbol has no definition; value then means nothing as an address.
  bool unresolved = false;
  bool relocatable = false;  // a frame whose paragraph the loader must relocate
  bool hasSegment = true;    // false for a target symbol without segment
  std::string_view name;
};

// The frame and the target of a fixup or of the start address, as read from
// the fix-data byte and its data; the displacement is already in the target.
struct FrameAndTarget {
  Resolved frame;
  Resolved target;
  // Already added to the target, but kept apart as well because overflow() prints it as a separate
  // figure.
  int64_t displacement = 0;
};

class PassTwo {
 public:
  PassTwo() : st_(state()), hex_(st_.settings.outputKind() == OutputKind::Hex) {}

  void run();

 private:
  void module(ObjectModuleEntry* m);
  void externals(ObjectReader& r, bool communal);
  void data(ObjectReader& r, bool iterated);
  void fixups(ObjectReader& r);
  void fixup(ObjectReader& r);
  void lineNumbers(ObjectReader& r);
  void comment(ObjectReader& r);
  void startAddress(ObjectReader& r);

  // Record indexes count from 1, while the result of index() is used directly as a subscript into
  // segs_.
  SegmentRecord* segmentAt(ObjectReader& r) {
    return segs_[static_cast<size_t>(r.index(1, static_cast<unsigned>(segs_.size())))];
  }
  FrameAndTarget frameAndTarget(ObjectReader& r, uint64_t at, bool forStart, bool wideDisplacement);
  Resolved frame(ObjectReader& r, int method, uint64_t at, bool forStart);
  Resolved fromDatum(int method, int datum, bool asFrame);
  int datum(ObjectReader& r, int method);
  void overflow(int locationType, bool segmentRelative, bool start, uint32_t offsetInSegment, const Resolved& t,
                int64_t displacement, const Resolved& f, int64_t value);

  // Image access.
  void writeImage(uint64_t position, const void* bytes, size_t n);
  void readImage(uint64_t position, void* bytes, size_t n);
  void zeroFill(uint64_t upTo);
  // Linear addresses go to the debug information raised by 100h, except for COM output: 230h is
  // passed on as 330h for an EXE.
  uint32_t debugAddress(uint32_t address) const {
    return st_.settings.outputKind() == OutputKind::Com ? address : address + 0x100;
  }

  // Iterated data.
  uint64_t blockSize(const uint8_t* p, size_t n, size_t* used, int depth, bool is32);
  size_t expandBlock(const uint8_t* p, std::vector<uint8_t>& out, bool is32, bool emit);

  LinkState& st_;
  bool hex_;
  std::vector<SegmentRecord*> segs_;
  std::vector<GroupRecord*> groups_;
  std::vector<SymbolEntry*> externals_;
  ObjectModuleEntry* module_ = nullptr;
  // The current data record.
  bool haveData_ = false;
  // Set when the last data record was not written because its segment is absolute; its fixups are
  // then read past.
  bool skipped_ = false;
  SegmentRecord* dataSeg_ = nullptr;
  // Segment offset of the record's first byte. A fixup's own offset counts from here, not from the
  // start of the segment.
  uint32_t dataOffset_ = 0;
  // Image position of the first data byte; in hex output this lies after the block header.
  uint64_t dataPos_ = 0;
  uint32_t dataLength_ = 0;
  uint64_t hexHeaderPos_ = 0;
  // Held in a member so that blockSize can name the record in a rejection at any depth without
  // passing the position down.
  uint64_t lidataAt_ = 0;
};

// imageEnd is a high-water mark: rewriting bytes below it, as a fixup does, leaves it alone.
// zeroFill and the hex blocks rely on it to find the end.
void PassTwo::writeImage(uint64_t position, const void* bytes, size_t n) {
  st_.image->seek(position);
  st_.image->write(bytes, n);
  if (position + n > st_.imageEnd) st_.imageEnd = position + n;
}

// The buffer is cleared first, so bytes that the read does not deliver come back as zero.
void PassTwo::readImage(uint64_t position, void* bytes, size_t n) {
  std::memset(bytes, 0, n);
  st_.image->seek(position);
  st_.image->read(bytes, n);
}

// The loop ends because each writeImage call moves imageEnd up by n. Going from 100 to 700 takes
// writes of 256, 256 and 88 bytes; when upTo is not above imageEnd nothing is written.
void PassTwo::zeroFill(uint64_t upTo) {
  static const uint8_t zeros[256] = {};
  while (st_.imageEnd < upTo) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof zeros, upTo - st_.imageEnd));
    writeImage(st_.imageEnd, zeros, n);
  }
}

void PassTwo::run() {
  st_.image = rtl::BufferedFile::createTemporary("", "$$KTL.ITR", st_.imageBufferSize);
  st_.imageEnd = 0;
  for (ObjectModuleEntry* m = st_.modules; m; m = m->next) module(m);
  setCurrentFile({});
  // Communals get their debug labels after all modules, near ones before far ones. An entry
  // without a segment has no address and is left out.
  if (st_.debug) {
    for (uint8_t kind : {kCommunalNear, kCommunalFar}) {
      for (SymbolEntry* e = st_.publics; e; e = e->nextPublic) {
        if (e->communalKind != kind || !e->segment) continue;
        debugLabel(e->name, debugAddress(e->segment->start + e->offset), 1);
      }
    }
  }
}

void PassTwo::module(ObjectModuleEntry* m) {
  module_ = m;
  std::optional<ObjectReader> reader;
  // A module held in memory is read from its own bytes. Otherwise the open file stays in
  // LinkState, so that consecutive modules from the same library cost a seek and not another open.
  if (!m->bytes.empty()) {
    reader.emplace(m->bytes.substr(static_cast<size_t>(m->fileOffset)));
  } else {
    if (!st_.object || st_.objectPath != m->filePath) {
      st_.object.reset();
      st_.object = openInput(m->filePath);
      st_.objectPath = std::string(m->filePath);
    }
    st_.object->seek(m->fileOffset);
    reader.emplace(*st_.object);
  }
  ObjectReader& r = *reader;
  setCurrentFile(m->displayName);
  segs_.clear();
  // The list order is the index order: index 1 in a record means the first segment or group of the
  // module. externals_ starts empty and grows as its records are met.
  for (SegmentRecord* s = m->segments; s; s = s->nextInModule) segs_.push_back(s);
  groups_.clear();
  for (GroupNode* g = m->groups; g; g = g->next) groups_.push_back(g->group);
  externals_.clear();
  // Without this a fixup ahead of the module's first data record could be applied to data of the
  // previous module.
  haveData_ = false;
  r.expectHeader();
  for (;;) {
    pollBreak();
    r.next();
    switch (r.type()) {
      case 0x8C: externals(r, false); break;
      case 0xB0: externals(r, true); break;
      case 0xA0: case 0xA1: data(r, false); break;
      case 0xA2: case 0xA3: data(r, true); break;
      case 0x9C: case 0x9D: fixups(r); break;
      case 0x94: lineNumbers(r); break;
      case 0x88: comment(r); break;
      // The end-of-module record is the normal way out of the loop; everything else leaves by a
      // fatal error, a rejection or an exception.
      case 0x8A: case 0x8B:
        startAddress(r);
        return;
      default: break;
    }
  }
}

// Externals and communals go into one list, since a fixup's external index counts both together in
// order of appearance. Leaving an entry out would shift every later index.
void PassTwo::externals(ObjectReader& r, bool communal) {
  while (!r.atEnd()) {
    std::string_view name = r.name();
    if (communal) {
      r.byte();
      uint8_t type = r.byte();
      r.communalLength();
      // A far communal carries two lengths and a near one a single length. The values are dropped
      // here, but must be read to reach the next name.
      if (type == kCommunalFar) r.communalLength();
    } else {
      r.byte();
    }
    if (externals_.size() >= kMaxExternalsPerModule) fatal(1014);
    SymbolEntry* e = findSymbol(name);
    if (!e) fatal(1022);
    externals_.push_back(e);
    // The entry is pushed even when unresolved, so indexes stay right; the report comes once for
    // each external record entry that names the symbol.
    if (!communal && e->unresolved) report(2000, name);
  }
}

// The expanded size of one iterated block at p (of at most n bytes), capped
// just above the record limit; *used receives the block's encoded length.
uint64_t PassTwo::blockSize(const uint8_t* p, size_t n, size_t* used, int depth, bool is32) {
  // A block starts with its repeat count (4 bytes in the 32-bit form, else 2) and a 2-byte count
  // of inner blocks. With no inner blocks, a length byte and the content follow: 03 00 00 00 02 41
  // 42 repeats two bytes three times, so the result is 6 and *used is 7.
  size_t head = is32 ? 6 : 4;
  if (depth > kMaxIterationDepth || n < head) rejectModule("LIDATA", lidataAt_);
  uint64_t repeat = is32 ? (p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24)
                         : static_cast<uint64_t>(p[0] | p[1] << 8);
  unsigned blocks = static_cast<unsigned>(p[head - 2] | p[head - 1] << 8);
  size_t at = head;
  uint64_t content = 0;
  if (blocks == 0) {
    if (at >= n) rejectModule("LIDATA", lidataAt_);
    size_t len = p[at];
    // Both the length byte and the content must lie within n. expandBlock depends on this, as it
    // has no bounds checks of its own.
    if (at + 1 + len > n) rejectModule("LIDATA", lidataAt_);
    content = len;
    at += 1 + len;
  } else {
    for (unsigned b = 0; b < blocks; ++b) {
      size_t inner = 0;
      content += blockSize(p + at, n - at, &inner, depth + 1, is32);
      at += inner;
      // Capping after each inner block keeps content at 65536 at most, so the 64-bit product with
      // a 32-bit repeat count below cannot overflow.
      if (content > kMaxIteratedBytes) content = kMaxIteratedBytes + 1;
    }
  }
  *used = at;
  uint64_t total = repeat * content;
  return total > kMaxIteratedBytes ? kMaxIteratedBytes + 1 : total;
}

// Appends the expansion of the block at p (already checked by blockSize).
size_t PassTwo::expandBlock(const uint8_t* p, std::vector<uint8_t>& out, bool is32, bool emit) {
  // Returns the encoded length even when nothing is appended, so the caller can step to the next
  // block. emit is false inside a block repeated zero times: its contents are walked but not
  // appended, matching the size 0 that blockSize gave it.
  size_t head = is32 ? 6 : 4;
  uint32_t repeat = is32 ? (p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24)
                         : static_cast<uint32_t>(p[0] | p[1] << 8);
  unsigned blocks = static_cast<unsigned>(p[head - 2] | p[head - 1] << 8);
  size_t at = head;
  size_t start = out.size();
  if (blocks == 0) {
    size_t len = p[at];
    if (emit && repeat) out.insert(out.end(), p + at + 1, p + at + 1 + len);
    at += 1 + len;
  } else {
    for (unsigned b = 0; b < blocks; ++b) at += expandBlock(p + at, out, is32, emit && repeat);
  }
  // The block's first copy is in place; the others repeat it. An empty
  // content needs no repetitions at all.
  size_t once = out.size() - start;
  if (emit && once) {
    for (uint32_t i = 1; i < repeat; ++i) out.insert(out.end(), out.begin() + static_cast<long>(start),
                                                     out.begin() + static_cast<long>(start + once));
  }
  return at;
}

void PassTwo::data(ObjectReader& r, bool iterated) {
  SegmentRecord* seg = segmentAt(r);
  uint32_t offset = r.offset();
  uint64_t recordAt = r.position();
  bool is32 = (r.type() & 1) != 0;
  lidataAt_ = recordAt;
  static std::vector<uint8_t> expanded;
  expanded.clear();
  const uint8_t* bytes;
  size_t n;
  if (iterated) {
    size_t left = r.left();
    const uint8_t* p = r.data();
    size_t at = 0;
    uint64_t total = 0;
    // The first walk checks every block and adds up the sizes; bytes are produced in a second
    // walk, after the whole record has been accepted.
    while (at < left) {
      size_t used = 0;
      total += blockSize(p + at, left - at, &used, 0, is32);
      if (total > kMaxIteratedBytes) rejectModule("LIDATA", recordAt);
      at += used;
    }
    expanded.reserve(static_cast<size_t>(total));
    for (at = 0; at < left;) at += expandBlock(p + at, expanded, is32, true);
    r.rest();
    bytes = expanded.data();
    n = expanded.size();
  } else {
    std::string_view d = r.rest();
    bytes = reinterpret_cast<const uint8_t*>(d.data());
    n = d.size();
  }
  haveData_ = true;
  skipped_ = false;
  dataSeg_ = seg;
  dataOffset_ = offset;
  dataLength_ = static_cast<uint32_t>(n);
  // A flat image has no place for an absolute segment, whereas a hex block carries its own
  // address. The members are set before this return, so that fixups() can tell a skipped record
  // from a missing one.
  if (seg->state == SegmentState::Absolute && !hex_) {
    report(3007);
    skipped_ = true;
    return;
  }
  // The sum is made in 64 bits, so a large 32-bit offset cannot wrap round and pass. Data ending
  // exactly at the segment's length is accepted.
  if (static_cast<uint64_t>(offset) + n > seg->length) rejectModule(iterated ? "LIDATA" : "LEDATA", recordAt);
  if (!hex_) {
    // The flat image begins at binBase: with start 120h, offset 10h and binBase 100h the bytes go
    // to position 30h. An address below binBase has no position and is fatal.
    int64_t pos = static_cast<int64_t>(seg->start) + offset - st_.settings.binBase;
    if (pos < 0) {
      char what[64];
      std::snprintf(what, sizeof what, "%ldh < %ldh", static_cast<long>(seg->start + offset),
                    static_cast<long>(st_.settings.binBase));
      fatal(1028, what);
    }
    // Only a gap above the current end is filled; a record that lies lower overwrites what is
    // there.
    if (static_cast<uint64_t>(pos) > st_.imageEnd) zeroFill(static_cast<uint64_t>(pos));
    dataPos_ = static_cast<uint64_t>(pos);
  } else {
    // A hex block gives its address as a paragraph-aligned base plus an offset. For frame 1234h,
    // start 1240h and offset 8 the base is 1230h and the offset 0Ch + 8 + 4 = 18h, together 1248h.
    // A Place entry supplies its own base, and then the frame's low four bits are not added.
    const PlacementEntry* p = placementOf(seg->name);
    bool placed = p && p->mode == PlaceMode::Place;
    uint8_t header[12] = {0x23, static_cast<uint8_t>(p && p->mode == PlaceMode::NoOutput ? 0 : 1), 0, 0};
    uint32_t base = placed ? p->placeAddress : (seg->frame & ~15u);
    uint32_t blockOffset = seg->start - seg->frame + offset + (placed ? 0 : seg->frame % 16);
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(base >> (8 * i));
    header[8] = static_cast<uint8_t>(blockOffset);
    header[9] = static_cast<uint8_t>(blockOffset >> 8);
    header[10] = static_cast<uint8_t>(n);
    header[11] = static_cast<uint8_t>(n >> 8);
    hexHeaderPos_ = st_.imageEnd;
    writeImage(hexHeaderPos_, header, sizeof header);
    if (static_cast<uint64_t>(offset) + n > 0x10000 && !st_.hexOffsetWarned) {
      printLine(text("hexOffsetWarning"));
      st_.hexOffsetWarned = true;
    }
    // Writing the header has moved imageEnd past it, so the data follows directly. Blocks thus
    // stand in record order, whatever their addresses.
    dataPos_ = st_.imageEnd;
  }
  if (hex_ && !st_.decreasingOffsetWarned) {
    // Looks for an earlier range of this segment that ends above the new offset: after 10h to 20h,
    // a record at 18h or at 0 is reported, one at 20h is not. The new range is linked in
    // afterwards, or it could match itself.
    for (const DataRange* d = seg->ranges; d; d = d->next) {
      if (static_cast<uint64_t>(d->offset) + d->length > offset) {
        report(3010);
        st_.decreasingOffsetWarned = true;
        break;
      }
    }
  }
  DataRange* range = rtl::poolNew<DataRange>();
  range->offset = offset;
  range->length = iterated ? (dataLength_ & 0xFFFF) : dataLength_;
  if (seg->lastRange) seg->lastRange->next = range;
  else seg->ranges = range;
  seg->lastRange = range;
  writeImage(dataPos_, bytes, n);
}

// The upper bound is the table's present size, so an external index can refer only to names
// already read in this module.
int PassTwo::datum(ObjectReader& r, int method) {
  switch (method) {
    case 0: return r.index(1, static_cast<unsigned>(segs_.size()));
    case 1: return r.index(1, static_cast<unsigned>(groups_.size()));
    case 2: return r.index(1, static_cast<unsigned>(externals_.size()));
    default: return -1;
  }
}

// The same datum gives different addresses by role: a segment is its frame when used as a frame
// and its own start when used as a target. The two differ for a later piece of a combined segment,
// which shares the frame of the first.
Resolved PassTwo::fromDatum(int method, int d, bool asFrame) {
  Resolved x;
  switch (method) {
    case 0: {
      SegmentRecord* s = segs_[static_cast<size_t>(d)];
      x.name = s->name;
      x.value = asFrame ? s->frame : s->start;
      x.relocatable = s->state != SegmentState::Absolute;
      break;
    }
    case 1: {
      GroupRecord* g = groups_[static_cast<size_t>(d)];
      x.name = g->name;
      x.value = g->base & ~15u;  // a group is addressed at its paragraph, as frame and as target
      x.relocatable = !g->absoluteBase;
      break;
    }
    default: {
      SymbolEntry* e = externals_[static_cast<size_t>(d)];
      x.name = e->name;
      if (e->unresolved) {
        x.unresolved = true;
        break;
      }
      // A symbol's group takes precedence over its segment, so offsets count from the group base.
      // With neither, the frame stays 0 and needs no relocation.
      if (asFrame) {
        if (e->group) {
          x.value = e->group->base;
          x.relocatable = !e->group->absoluteBase;
        } else if (e->segment) {
          x.value = e->segment->frame;
          x.relocatable = e->segment->state != SegmentState::Absolute;
        }
      } else {
        // A symbol without a segment is a plain number; hasSegment lets the self-relative byte
        // fixup treat it as such.
        x.value = static_cast<int64_t>(e->offset) + (e->segment ? e->segment->start : 0);
        x.hasSegment = e->segment != nullptr;
      }
      break;
    }
  }
  return x;
}

void PassTwo::overflow(int locationType, bool segmentRelative, bool start, uint32_t offsetInSegment,
                       const Resolved& t, int64_t displacement, const Resolved& f, int64_t value) {
  report(2001);
  auto hexdec = [](int64_t v) { return mapHex(v, 0) + "h(" + std::to_string(v) + ")"; };
  std::string s(text("fixType"));
  static const char* const typeKeys[] = {"fixTypeByte", "fixTypeOffset", "fixTypeBase", "fixTypePointer"};
  // For a start address dataSeg_ must not be touched, here or below: a module may end without any
  // data record, and the pointer need not be set.
  if (start) s += text("fixTypePointer");
  else if (locationType == 1 && segmentRelative) s += text("fixTypeSegOffset");
  else if (locationType >= 0 && locationType <= 3) s += text(typeKeys[locationType]);
  s += text("fixWhere");
  if (start) s += text("fixStartAddress");
  else s += std::string(dataSeg_->name) + ":" + hexdec(offsetInSegment);
  s += text("fixTarget");
  s += t.name;
  if (displacement != 0) s += ":" + hexdec(displacement);
  s += text("fixFrame");
  s += f.name;
  s += text("fixValue");
  s += hexdec(value);
  print(s + "\n");
}

// Frame methods 0 to 2 name their datum; 4 (the location's segment) carries
// none, nor does 5 (the frame of the target), which the caller resolves.
Resolved PassTwo::frame(ObjectReader& r, int method, uint64_t at, bool forStart) {
  switch (method) {
    case 0: case 1: case 2: return fromDatum(method, datum(r, method), true);
    case 4: {
      // The location's segment exists only for a fixup that follows a data record; a start address
      // has no location.
      if (forStart || !haveData_) rejectModule("FIXDAT", at);
      Resolved x;
      x.name = dataSeg_->name;
      x.value = dataSeg_->frame;
      x.relocatable = dataSeg_->state != SegmentState::Absolute;
      return x;
    }
    case 5: return Resolved();
    default: rejectModule("FIXDAT", at);
  }
}

// Reads the fix-data byte and what follows it. The displacement is signed
// (a word or a dword as written), so that "name-2" stays two bytes below the
// name instead of becoming 64 KB minus two above it.
FrameAndTarget PassTwo::frameAndTarget(ObjectReader& r, uint64_t at, bool forStart, bool wideDisplacement) {
  // Bits 4 to 6 are the frame method, bit 2 set means no displacement, and bits 0 and 1 are the
  // target method. 56h is frame method 5, no displacement, target method 2. The data must be read
  // in the order frame, target, displacement.
  uint8_t fixData = r.byte();
  int frameMethod = (fixData >> 4) & 7;
  int targetMethod = fixData & 3;
  if (targetMethod == 3) rejectModule("FIXDAT", at);
  FrameAndTarget ft;
  ft.frame = frame(r, frameMethod, at, forStart);
  int targetDatum = datum(r, targetMethod);
  if (!(fixData & 4)) {
    ft.displacement = wideDisplacement ? static_cast<int32_t>(r.dword()) : static_cast<int16_t>(r.word());
  }
  ft.target = fromDatum(targetMethod, targetDatum, false);
  // Method 5 has to wait for the target's datum, which is then looked up a second time in the role
  // of a frame.
  if (frameMethod == 5) ft.frame = fromDatum(targetMethod, targetDatum, true);
  ft.target.value += ft.displacement;
  // A segment register can hold only a paragraph, so a frame such as 1238h is taken as 1230h and
  // the remaining 8 ends up in the offset.
  ft.frame.value &= ~static_cast<int64_t>(15);
  return ft;
}

void PassTwo::fixups(ObjectReader& r) {
  // Fixups before any data record have nothing to apply to.
  if (!haveData_ && !skipped_) rejectModule("FIXUPP", r.recordStart());
  if (skipped_) {
    r.rest();
    return;
  }
  // Checked once per record, so a record already begun goes on to its next fixups after an
  // overflow report.
  if (errorRecorded()) throw LinkStopped{};
  while (!r.atEnd()) fixup(r);
}

void PassTwo::fixup(ObjectReader& r) {
  uint64_t at = r.position();
  uint8_t locat = r.byte();
  // With the top bit clear this is a thread definition, which is rejected rather than interpreted.
  if (!(locat & 0x80)) rejectModule("THREAD", at);
  bool segmentRelative = (locat & 0x40) != 0;
  int loc = (locat >> 2) & 7;
  // The location offset has ten bits, two here and eight in the next byte. E5 02 means
  // segment-relative, wide, location type 1, offset 102h.
  uint32_t o = static_cast<uint32_t>((locat & 3) << 8 | r.byte());
  bool is32 = r.type() == 0x9D;
  FrameAndTarget ft = frameAndTarget(r, at, false, is32);
  Resolved& f = ft.frame;
  Resolved& t = ft.target;
  int64_t displacement = ft.displacement;
  bool unresolved = f.unresolved || t.unresolved;

  // Offsets and pointers are 32-bit in FIXUPP32, and in FIXUPP when bit 5 of
  // the location marks the 32-bit forms (other writers put a 32-bit offset
  // of 16-bit code there).
  bool wide = is32 || (locat & 0x20) != 0;
  static const int widths16[8] = {1, 2, 2, 4, 0, 0, 0, 0};
  static const int widths32[8] = {1, 4, 2, 6, 0, 0, 0, 0};
  int width = (wide ? widths32 : widths16)[loc];
  // A fixup may touch only bytes of the last data record, so the whole field must fit within its
  // length.
  if (o + static_cast<uint32_t>(width) > dataLength_) rejectModule("FIXUPP", at);
  // L is the linear address of the field, used for self-relative values and relocations; pos is
  // where its bytes are in the image file. In hex output the two are unrelated.
  int64_t L = static_cast<int64_t>(dataSeg_->start) + dataOffset_ + o;
  uint64_t pos = dataPos_ + o;
  // A pointer is an offset followed by a 2-byte segment, so the offset part is the width less 2.
  int offsetWidth = loc == 3 ? width - 2 : width;

  int64_t v;
  if (segmentRelative) {
    v = t.value - f.value;
  } else if (loc == 0) {
    v = t.hasSegment ? t.value - (L + 1) : t.value;
  } else {
    // Self-relative values count from the end of the offset field: a 2-byte field at 101h with
    // target 200h gets 200h - 103h = FDh.
    v = t.value - (L + offsetWidth);
  }
  // Clearing relocatable keeps an unresolved reference out of the relocation list.
  if (unresolved) {
    v = 0;
    f.value = 0;
    f.relocatable = false;
  }
  uint8_t old[6] = {};
  readImage(pos, old, static_cast<size_t>(width));
  uint32_t offsetInSegment = dataOffset_ + o;
  if (!unresolved && (loc == 1 || loc == 3) && !wide && (v < -0x10000 || v > 0xFFFF))
    overflow(loc, segmentRelative, false, offsetInSegment, t, displacement, f, v);
  uint8_t out[6] = {};
  if (unresolved) std::memset(old, 0, sizeof old);  // an unresolved fixup stores zero, whatever was there
  // Adds v to the little-endian number already in the data and drops the carry beyond the field:
  // FFFEh (that is, -2) plus 110h stores 010Eh.
  auto storeOffset = [&](int bytes) {
    uint64_t have = 0;
    for (int i = 0; i < bytes; ++i) have |= static_cast<uint64_t>(old[i]) << (8 * i);
    uint64_t value = have + static_cast<uint64_t>(v);
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
  };
  // The segment word receives the frame's paragraph, 123h for frame 1230h. The relocation records
  // the linear address of this word, which in a pointer lies behind the offset.
  auto storeBase = [&](int at2) {
    uint16_t have = static_cast<uint16_t>(old[at2] | old[at2 + 1] << 8);
    uint16_t value = static_cast<uint16_t>(have + (f.value >> 4));
    out[at2] = static_cast<uint8_t>(value);
    out[at2 + 1] = static_cast<uint8_t>(value >> 8);
    if (f.relocatable) st_.relocations.push_back({static_cast<uint32_t>(L + at2)});
  };
  switch (loc) {
    case 0: {
      // The byte in the data is a signed addend and the sum must fit a signed byte: 126 plus 3
      // gives 129 and is reported.
      int64_t value = v + static_cast<int8_t>(old[0]);
      if (!unresolved && (value < -128 || value > 127))
        overflow(loc, segmentRelative, false, offsetInSegment, t, displacement, f, value);
      out[0] = static_cast<uint8_t>(value);
      break;
    }
    case 1: storeOffset(width); break;
    case 2: storeBase(0); break;
    case 3:
      storeOffset(offsetWidth);
      storeBase(offsetWidth);
      break;
    default: return;
  }
  writeImage(pos, out, static_cast<size_t>(width));
}

void PassTwo::lineNumbers(ObjectReader& r) {
  r.byte();
  SegmentRecord* seg = segmentAt(r);
  while (!r.atEnd()) {
    uint16_t line = r.word();
    uint16_t offset = r.word();
    // Line offsets count from this module's piece of the segment. The debug information takes a
    // linear address, the map the segment and offset.
    if (st_.debug) debugLine(line, debugAddress(seg->start + offset));
    if (st_.map) mapLine(line, seg, offset);
  }
}

void PassTwo::comment(ObjectReader& r) {
  if (r.left() < 2) return;
  r.byte();
  uint8_t cls = r.byte();
  if (cls == 0xE1) {
    uint16_t value = r.word();
    r.byte();
    std::string_view name = r.name();
    if (st_.debug) debugSource(value, name);
    if (st_.map) mapSource(name);
  } else if (cls == 0xE0) {
    // Index 0 is allowed here and comes back negative: the labels then belong to no segment and
    // are BP-relative.
    int si = r.index(0, static_cast<unsigned>(segs_.size()));
    SegmentRecord* seg = si >= 0 ? segs_[static_cast<size_t>(si)] : nullptr;
    while (!r.atEnd()) {
      std::string_view name = r.name();
      uint16_t offset = r.word();
      uint8_t type = r.byte();
      if (seg) {
        if (st_.debug) debugLabel(name, debugAddress(seg->start + offset), type);
        if (st_.map) mapLabel(name, seg, offset, type);
      } else {
        // Without a segment the raw 16-bit offset is put above 10000000h for the debug
        // information, while the map takes it as signed: FFFCh becomes 1000FFFCh and -4.
        if (st_.debug) debugLabel(name, 0x10000000u + offset, type);
        if (st_.map) mapBpLabel(name, static_cast<int16_t>(offset), type);
      }
    }
  }
}

void PassTwo::startAddress(ObjectReader& r) {
  uint8_t moduleType = r.byte();
  // Bit 6 says whether a start address follows; without it there is nothing more to read.
  if (!(moduleType & 0x40)) return;
  uint64_t at = r.position();
  FrameAndTarget ft = frameAndTarget(r, at, true, r.type() == 0x8B);
  const Resolved& f = ft.frame;
  const Resolved& t = ft.target;
  int64_t displacement = ft.displacement;
  // A second start address is reported and then replaces the first, so the last module in link
  // order that has one decides.
  if (st_.entrySet) report(3003);
  st_.entrySet = true;
  if (f.unresolved || t.unresolved) {
    st_.entryCs = 0;
    st_.entryIp = 0;
    return;
  }
  // The entry is split by its frame: target 1245h with frame 1230h gives CS 123h and IP 15h. An IP
  // outside 0 to FFFFh is reported as an overflow.
  int64_t ip = t.value - f.value;
  if (ip < 0 || ip > 0xFFFF) overflow(3, false, true, 0, t, displacement, f, ip);
  st_.entryCs = static_cast<uint16_t>(f.value >> 4);
  st_.entryIp = static_cast<uint16_t>(ip);
}

}  // namespace

void passTwo() { PassTwo().run(); }

}  // namespace kil
