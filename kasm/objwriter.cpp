/*
 * Turns the finished assembly held in A into an OMF object module on A->object. Each record is
 * gathered in a Record, which adds the length and checksum when written. writeObjectModule first
 * flushes the code stream and numbers the externals, then writes names, segments, groups,
 * externals and publics before the data with its fixups, optional debug records and the closing
 * MODEND. Later records refer to earlier ones by 1-based position, so the order of records and the
 * numbering in externalNumbers must stay in step. checkPublicsForObject tests separately whether
 * the public symbols can be expressed in such a module.
 */
#include "kasm/objwriter.h"

#include <algorithm>
#include <map>

#include "kasm/assembler.h"
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/encoding.h"
#include "kasm/expr.h"
#include "kasm/little_endian.h"
#include "kasm/simplified_segments.h"
#include "kasm/statement.h"
#include "rtl/names.h"

namespace kasm {

namespace {

// The body size at which the builders start another record. For LEDATA it limits the data bytes
// alone, with the segment index and offset on top.
constexpr size_t kMaxBody = 1024;

// Collects the body of one record. write() empties the body but keeps the type, so the same object
// can go on as a continuation record; the caller must then repeat any header fields.
class Record : public LittleEndianWriter<Record> {
 public:
  explicit Record(uint8_t type) : type_(type) {}
  void byte(unsigned b) { body_.push_back(static_cast<uint8_t>(b)); }
  void offset(uint32_t v, bool wide) {
    if (wide) dword(v);
    else word(v & 0xFFFF);
  }
  // Indices below 0x80 take one byte; larger ones take two, high part first with the top bit set,
  // so 0x123 becomes 81 23. The form holds values up to 0x7FFF.
  void index(unsigned v) {
    if (v < 0x80) byte(v);
    else {
      byte(0x80 | (v >> 8));
      byte(v & 0xFF);
    }
  }
  void name(const std::string& n) {
    // The length prefix is a single byte, so a longer name is cut to 255 characters.
    size_t len = std::min<size_t>(n.size(), 255);
    byte(static_cast<unsigned>(len));
    body_.insert(body_.end(), n.begin(), n.begin() + static_cast<long>(len));
  }
  void bytes(const std::string& s) { body_.insert(body_.end(), s.begin(), s.end()); }
  size_t size() const { return body_.size(); }
  uint8_t type() const { return type_; }
  void write() {
    rtl::BufferedFile& f = *A->object;
    // The stored length covers the checksum byte as well, hence the extra 1.
    unsigned len = static_cast<unsigned>(body_.size() + 1);
    unsigned sum = type_ + (len & 0xFF) + (len >> 8);
    for (uint8_t b : body_) sum += b;
    f.writeByte(type_);
    f.writeWord(static_cast<uint16_t>(len));
    f.write(body_.data(), body_.size());
    // The checksum makes all bytes of the record add up to 0 modulo 256. A MODEND of type 8A,
    // length 2 and body 00 sums to 8C, so its checksum is 74.
    f.writeByte(static_cast<uint8_t>((0x100 - (sum & 0xFF)) & 0xFF));
    body_.clear();
  }

 private:
  uint8_t type_;
  std::vector<uint8_t> body_;
};

std::string upper(std::string s) {
  if (!A->opt.caseSensitive) rtl::upperCaseName(s.data(), s.size());
  return s;
}

// The name of a symbol in EXTDEF, COMDEF, PUBDEF and debug records.
std::string symbolName(const Symbol* s) {
  // An alias replaces the name but still goes through the case and underscore rules below.
  std::string n = s->alias.empty() ? s->name : s->alias;
  // Without a language of its own a symbol follows the .MODEL language.
  Language lang = s->langSet ? s->lang : modelLanguage();
  // For example, foo becomes _foo under C or Stdcall and stays foo under Syscall. Under another
  // language it becomes FOO unless the assembly is case-sensitive.
  bool keepCase = lang == Language::C || lang == Language::Syscall || lang == Language::Stdcall;
  if (!keepCase) n = upper(n);
  if (lang == Language::C || lang == Language::Stdcall) n = "_" + n;
  return n;
}

// External numbers: communals first, then the other externals, in
// declaration order (the order of the COMDEF and EXTDEF records).
std::map<const Symbol*, int> externalNumbers;

// Must apply the same filter and order as the COMDEF and EXTDEF loops in writeObjectModule,
// because fixups name an external only by this number. Communals are skipped in the second loop so
// that they keep their first number.
void numberExternals() {
  externalNumbers.clear();
  int n = 0;
  for (Symbol* s : A->communals) externalNumbers[s] = ++n;
  for (Symbol* s : A->externals)
    if (!s->isComm && s->kind == SymKind::External) externalNumbers[s] = ++n;
}

// A frame or target of a fixup: method 0 is a segment index, 1 a group index and 2 an external
// number.
struct Datum {
  unsigned method;
  unsigned index;
};

// A label resolves to the segment holding it, but only after the external numbers have been
// searched. A null symbol, or one that fits no case, yields segment index 1.
Datum datumOf(const Symbol* s) {
  if (!s) return {0, 1};
  if (s->kind == SymKind::Segment && s->segInfo) return {0, static_cast<unsigned>(s->segInfo->index)};
  if (s->kind == SymKind::Group && s->groupInfo) return {1, static_cast<unsigned>(s->groupInfo->index)};
  auto it = externalNumbers.find(s);
  if (it != externalNumbers.end()) return {2, static_cast<unsigned>(it->second)};
  if (s->kind == SymKind::Label && s->seg) return datumOf(s->seg);
  return {0, 1};
}

// The location code sits in bits 2 to 5 of the byte, and bit 5 is set for codes from 8 up. A
// 32-bit offset, code 9, is stored as 0x24.
bool is32Location(uint8_t loc) { return loc & 0x20; }

// The fix data of a fixup or of MODEND's start address: the fix-data byte,
// frame and target indices, and the displacement unless it is zero.
void fixData(Record& r, const Fixup& f, bool wide) {
  // Without a frame of its own, the fixup uses its target as the frame.
  Datum frame = datumOf(f.frame ? f.frame : f.target);
  Datum target = datumOf(f.target);
  bool noDisp = f.disp == 0;
  // The frame method goes in bits 4 and up, the target method in the low bits, and 4 says that no
  // displacement follows. An external with neither frame nor displacement gives 0x26.
  r.byte((frame.method << 4) | target.method | (noDisp ? 4 : 0));
  r.index(frame.index);
  r.index(target.index);
  if (!noDisp) r.offset(static_cast<uint32_t>(f.disp), wide);
}

// The offset within the data record has 10 bits: the upper two share the location byte and the
// rest follow. Offset 0x2A5 adds 2 to the first byte and makes the second A5, so offsets must stay
// below 1024.
void fixupSubrecord(Record& r, const Fixup& f, uint32_t offsetInRecord, bool wide) {
  r.byte(f.location | ((offsetInRecord >> 8) & 3));
  r.byte(offsetInRecord & 0xFF);
  fixData(r, f, wide);
}

// Fixups apply to the data record written just before them, so this must directly follow its
// LEDATA. They are sorted into two records because the record type fixes the width of the
// displacement for all entries in it.
void writeFixups(const std::vector<const Fixup*>& list, uint32_t recordStart) {
  Record r16(0x9C), r32(0x9D);
  for (const Fixup* f : list) {
    Record& r = is32Location(f->location) ? r32 : r16;
    fixupSubrecord(r, *f, f->offset - recordStart, &r == &r32);
    if (r.size() > kMaxBody) r.write();
  }
  if (r16.size()) r16.write();
  if (r32.size()) r32.write();
}

void writeLedata(const Chunk& c) {
  // The chunk's bytes were kept in the intermediate file and are read back in one piece.
  std::string data(c.length, '\0');
  A->itr->seek(c.itrPos);
  size_t got = A->itr->read(data.data(), data.size());
  if (got != data.size()) report(1007);
  uint32_t pos = 0;
  while (pos < c.length || (c.length == 0 && pos == 0)) {
    uint32_t rest = c.length - pos;
    uint32_t take = rest;
    if (rest > kMaxBody) {
      take = kMaxBody;
      // Cut at the first fixup 1000..1023 bytes in, so that no fixed-up
      // field is split between two records.
      for (const Fixup& f : c.fixups)
        if (f.offset >= pos + 1000 && f.offset < pos + kMaxBody) {
          // With pos 0 and a fixup at 1010, this record takes 1010 bytes and the next begins with
          // the fixed-up field.
          take = f.offset - pos;
          break;
        }
    }
    if (take == 0) break;
    uint32_t start = c.start + pos;
    // The width is chosen for each piece. One that ends exactly at 0x10000 still uses the 16-bit
    // form, since its start offset fits.
    bool wide = start + take > 0x10000;
    Record r(wide ? 0xA1 : 0xA0);
    r.index(static_cast<unsigned>(c.seg->segInfo->index));
    r.offset(start, wide);
    r.bytes(data.substr(pos, take));
    r.write();
    std::vector<const Fixup*> inside;
    for (const Fixup& f : c.fixups)
      if (f.offset >= pos && f.offset < pos + take) inside.push_back(&f);
    // Fixup offsets count from the start of the chunk, so pos is passed as the record's start and
    // not the segment offset in start.
    if (!inside.empty()) writeFixups(inside, pos);
    pos += take;
  }
}

// Writes the repeat count, the number of nested blocks, then either those blocks or, when there
// are none, the content behind a one-byte length. In the 16-bit form, AB repeated three times is
// 03 00 00 00 02 41 42.
void writeBlock(Record& r, const IterBlock& b, bool wide) {
  if (wide) r.dword(b.repeat);
  else r.word(b.repeat);
  r.word(static_cast<unsigned>(b.children.size()));
  if (b.children.empty()) {
    r.byte(static_cast<unsigned>(b.content.size()));
    r.bytes(b.content);
    return;
  }
  for (const IterBlock& c : b.children) writeBlock(r, c, wide);
}

// The width chosen here also sets the size of each repeat count, so it is passed down through all
// nested blocks.
void writeLidata(const Chunk& c) {
  bool wide = c.start + c.length > 0x10000;
  Record r(wide ? 0xA3 : 0xA2);
  r.index(static_cast<unsigned>(c.seg->segInfo->index));
  r.offset(c.start, wide);
  for (const IterBlock& b : c.iterated) writeBlock(r, b, wide);
  r.write();
}

void comment(uint8_t cls, const std::string& text) {
  Record r(0x88);
  r.byte(0);
  r.byte(cls);
  r.bytes(text);
  r.write();
}

uint32_t segmentSize(const Symbol* s) { return std::max(s->segInfo->size, s->segInfo->highest); }

uint8_t debugType(uint32_t type) {
  switch (typeValue(type)) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 6: return 4;
    case 8: return 5;
    case 10: return 6;
    default: return 0;
  }
}

}  // namespace

// The result compares the error count before and after, so errors from earlier work do not make it
// fail. A text symbol is accepted when its text evaluates to a constant.
bool checkPublicsForObject() {
  int before = A->errors;
  for (Symbol* s : A->publics) {
    bool ok = s->kind == SymKind::Label || s->kind == SymKind::Constant;
    if (s->kind == SymKind::Text) {
      Value v = evaluateText(s->text);
      ok = v.isConst();
    }
    if (!ok) report(2129, s->name);
  }
  return A->errors == before;
}

void writeObjectModule() {
  flushCodeStream();
  numberExternals();
  Record th(0x80);
  th.name(A->sourceName);
  th.write();
  if (!A->communals.empty()) comment(0xA1, "");
  if (A->dosseg) comment(0x9E, "");
  for (const std::string& lib : A->includeLibs) comment(0x9F, lib);

  // LNAMES: the empty name, then segment and class names, then groups.
  std::vector<std::string> names{""};
  // Returns the 1-based LNAMES position, reusing an entry for an equal name, so a segment and a
  // class may share one. All calls must come before the LNAMES record is written below.
  auto nameIndex = [&](const std::string& n) -> unsigned {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == n) return static_cast<unsigned>(i + 1);
    names.push_back(n);
    return static_cast<unsigned>(names.size());
  };
  std::vector<Symbol*> segs;
  for (Symbol* s : A->segments)
    if (s->kind == SymKind::Segment) segs.push_back(s);
  std::vector<unsigned> segName(segs.size()), className(segs.size());
  for (size_t i = 0; i < segs.size(); ++i) {
    segName[i] = nameIndex(upper(segs[i]->name));
    className[i] = nameIndex(upper(segs[i]->segInfo->className));
  }
  std::vector<unsigned> groupName;
  for (Symbol* g : A->groups) groupName.push_back(nameIndex(upper(g->name)));
  {
    Record r(0x96);
    for (const std::string& n : names) {
      // Numbering runs on across LNAMES records, so splitting the list changes no index.
      if (r.size() + n.size() + 1 > kMaxBody) r.write();
      r.name(n);
    }
    r.write();
  }
  for (size_t i = 0; i < segs.size(); ++i) {
    SegmentInfo* si = segs[i]->segInfo.get();
    uint32_t size = segmentSize(segs[i]);
    // A full 64K does not fit the 16-bit length field: it is written as length 0 with the value 2
    // set in the attribute byte.
    bool big = size == 0x10000;
    bool wide = size > 0x10000;
    Record r(wide ? 0x99 : 0x98);
    unsigned a = si->at ? 0 : si->align;
    unsigned c = si->at ? 0 : si->combine;
    // Alignment is in bits 5 to 7, combine type in bits 2 to 4 and use32 in bit 0. Alignment 3
    // with combine 2 gives 0x68. Alignment 0 marks an AT segment, whose frame number and a zero
    // offset follow.
    r.byte((a << 5) | (c << 2) | (big && !wide ? 2 : 0) | (si->use32 ? 1 : 0));
    if (si->at) {
      r.word(si->atFrame);
      r.byte(0);
    }
    r.offset(big && !wide ? 0 : size, wide);
    r.index(segName[i]);
    r.index(className[i]);
    // The overlay name is entry 1, the empty name put first in the list.
    r.index(1);
    r.write();
  }
  for (size_t i = 0; i < A->groups.size(); ++i) {
    Symbol* g = A->groups[i];
    Record r(0x9A);
    r.index(groupName[i]);
    std::vector<Symbol*> members;
    for (Symbol* m : g->groupInfo->members)
      if (m->kind == SymKind::Segment) members.push_back(m);
    // Members are listed by segment index, whatever order the group was declared in.
    std::sort(members.begin(), members.end(),
              [](Symbol* x, Symbol* y) { return x->segInfo->index < y->segInfo->index; });
    for (Symbol* m : members) {
      r.byte(0xFF);
      r.index(static_cast<unsigned>(m->segInfo->index));
    }
    r.write();
  }
  // COMDEF and EXTDEF, split into records of at most 1024 bytes.
  auto comLength = [](Record& r, uint32_t v) {
    // Values above 127 need a prefix byte that tells how many bytes follow: 300 is written as 81
    // 2C 01.
    if (v <= 127) r.byte(v);
    else if (v <= 0xFFFF) {
      r.byte(0x81);
      r.word(v);
    } else if (v <= 0xFFFFFF) {
      r.byte(0x84);
      r.word(v & 0xFFFF);
      r.byte(v >> 16);
    } else {
      r.byte(0x88);
      r.dword(v);
    }
  };
  if (!A->communals.empty()) {
    Record r(0xB0);
    for (Symbol* s : A->communals) {
      // One entry takes at most 268 bytes: a 256-byte name field, two type bytes and two lengths
      // of up to five bytes. The reserve of 280 therefore keeps the body within the limit.
      if (r.size() + 280 > kMaxBody) r.write();
      r.name(symbolName(s));
      r.byte(0);
      // The product is formed in 64 bits so that a large count cannot wrap and look small. Above
      // 65535 bytes the communal is written as far even if not declared so. Far entries store
      // count and element size, near ones only the total: 100 elements of 4 bytes give 62 81 90
      // 01.
      uint64_t total = static_cast<uint64_t>(s->commSize) * s->commCount;
      bool far = s->commFar || total > 65535;
      if (far) {
        r.byte(0x61);
        comLength(r, s->commCount);
        comLength(r, s->commSize);
      } else {
        r.byte(0x62);
        comLength(r, static_cast<uint32_t>(total));
      }
    }
    r.write();
  }
  {
    Record r(0x8C);
    bool any = false;
    for (Symbol* s : A->externals) {
      // The same filter as in numberExternals; changing one without the other would make fixups
      // refer to the wrong symbol.
      if (s->isComm || s->kind != SymKind::External) continue;
      if (r.size() + 260 > kMaxBody) r.write();
      r.name(symbolName(s));
      r.byte(0);
      any = true;
    }
    if (any) r.write();
  }
  // PUBDEF: consecutive publics with one base share a record.
  {
    bool wide = A->any32;
    uint8_t type = wide ? 0x91 : 0x90;
    Record r(type);
    // No real index has this value, so the first public always opens a record header.
    unsigned curGroup = ~0u, curSeg = ~0u;
    for (Symbol* s : A->publics) {
      unsigned g = 0, sg = 0;
      int64_t value = 0;
      if (s->kind == SymKind::Label && s->seg) {
        sg = static_cast<unsigned>(s->seg->segInfo->index);
        // The base group: the segment's group when it is also the frame
        // assumed for the label (CS for code, DS for data), where the label
        // was defined or at the end of the source.
        Symbol* group = s->seg->segInfo->group;
        Symbol* finalFrame = A->assume[isCodeType(s->type) ? 1 : 3];
        if (group && group->groupInfo && (s->assumedFrame == group || finalFrame == group))
          g = static_cast<unsigned>(group->groupInfo->index);
        value = s->offset;
      } else if (s->kind == SymKind::Constant) {
        value = s->value.num;
      } else if (s->kind == SymKind::Text) {
        value = evaluateText(s->text).num;
      } else {
        continue;
      }
      if (g != curGroup || sg != curSeg || r.size() + 270 > kMaxBody) {
        if (r.size()) r.write();
        r.index(g);
        r.index(sg);
        // Without a base segment the header carries a frame number as well; constants and text
        // values use frame 0.
        if (sg == 0) r.word(0);
        curGroup = g;
        curSeg = sg;
      }
      r.name(symbolName(s));
      r.offset(static_cast<uint32_t>(value), wide);
      r.index(0);
    }
    if (r.size()) r.write();
  }
  // Data, chunk by chunk.
  for (const Chunk& c : A->chunks) {
    // Chunks without a real segment have no SEGDEF to refer to and are skipped.
    if (!c.seg || c.seg->kind != SymKind::Segment) continue;
    if (!c.iterated.empty()) writeLidata(c);
    else if (c.length) writeLedata(c);
  }
  // Debug information.
  if (A->opt.debugInterrupt) {
    Record e1(0x88);
    e1.byte(0);
    e1.byte(0xE1);
    // The line number and the name must come from the same source: the assembler file, or the one
    // in debugSource when that is given.
    e1.word(static_cast<unsigned>(A->opt.debugSource.empty() ? A->lastLine : A->hllLine));
    e1.byte(A->opt.debugInterrupt);
    e1.name(A->opt.debugSource.empty() ? A->sourceName : A->opt.debugSource);
    e1.write();
    for (Symbol* s : segs) {
      const auto& lines = s->segInfo->lines;
      if (lines.empty()) continue;
      Record r(0x94);
      auto head = [&] {
        r.byte(0);
        r.index(static_cast<unsigned>(s->segInfo->index));
      };
      head();
      for (const LineEntry& e : lines) {
        if (r.size() + 4 > kMaxBody) {
          r.write();
          // The base fields are repeated because each record has to name its segment itself.
          head();
        }
        r.word(e.line);
        r.word(e.offset & 0xFFFF);
      }
      r.write();
    }
    Record r(0x88);
    const Symbol* runSeg = nullptr;
    for (Symbol* s : A->labels) {
      if (s->kind != SymKind::Label || !s->seg) continue;
      // The header holds the segment index, so a new record starts whenever the next label lies in
      // a different segment as well as when this one is nearly full.
      if (s->seg != runSeg || r.size() + 270 > kMaxBody) {
        if (r.size()) r.write();
        r.byte(0);
        r.byte(0xE0);
        r.index(static_cast<unsigned>(s->seg->segInfo->index));
        runSeg = s->seg;
      }
      r.name(symbolName(s));
      r.word(s->offset & 0xFFFF);
      r.byte(debugType(s->type));
    }
    if (r.size()) r.write();
    // Locals use the same layout as labels, with 0 in place of the segment index. They are written
    // from last to first, and the record is written even when there are none.
    Record loc(0x88);
    loc.byte(0);
    loc.byte(0xE0);
    loc.byte(0);
    for (auto it = A->debugLocals.rbegin(); it != A->debugLocals.rend(); ++it) {
      if (loc.size() + 270 > kMaxBody) {
        loc.write();
        loc.byte(0);
        loc.byte(0xE0);
        loc.byte(0);
      }
      loc.name(it->name);
      // Only the low 16 bits are kept, so an offset of -4 is stored as FFFC.
      loc.word(static_cast<uint16_t>(it->offset));
      loc.byte(it->type);
    }
    loc.write();
  }
  for (Symbol* s : segs) {
    if (!s->segInfo->placeAt) continue;
    Record r(0x88);
    r.byte(0);
    r.byte(0xE2);
    r.index(static_cast<unsigned>(s->segInfo->index));
    r.dword(s->segInfo->placeAddress);
    r.write();
  }
  // MODEND with the start address.
  if (A->startGiven && A->startValue.sym) {
    Fixup f;
    const Value& v = A->startValue;
    fillFixupTarget(f, v);
    Symbol* seg = v.sym->kind == SymKind::Label ? v.sym->seg : nullptr;
    // Only a label's own segment can select the 32-bit form; an external start address uses the
    // 16-bit one.
    bool wide = seg && seg->segInfo->use32;
    Record r(wide ? 0x8B : 0x8A);
    // Marks a main module with a start address; the branch below writes 0, meaning neither. The
    // fix data follows directly, without location bytes, as there is no field to patch.
    r.byte(0xC1);
    fixData(r, f, wide);
    r.write();
  } else {
    Record r(0x8A);
    r.byte(0);
    r.write();
  }
}

}  // namespace kasm
