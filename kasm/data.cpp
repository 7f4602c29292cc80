// Data directives with DUP, reals and packed BCD; structures and records;
// ORG, ALIGN and INCLUDEBIN.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kasm/assembler.h"
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/expr.h"
#include "kasm/handlers.h"
#include "kasm/little_endian.h"
#include "kasm/statement.h"

namespace kasm {

namespace {

// One element of an initialiser list.
struct Item {
  // A list is parsed into a tree of these items first. Its size can then be checked before any
  // bytes are built, and a DUP can be written either expanded or as a repeated block.
  enum Kind { Undefined, Bytes, Dup } kind = Bytes;
  std::string bytes;          // Bytes
  std::vector<Fixup> fixups;  // Bytes: offsets relative to the item
  uint32_t count = 0;         // Dup
  std::vector<Item> list;     // Dup
};

// The settings of one directive, handed down unchanged to the lists inside its DUPs.
struct DataContext {
  unsigned size;      // element size
  bool realDirective; // REAL4/8/10
  bool typeForm;      // BYTE, WORD, ... used as directive
  bool hasValue = false;
  bool hasFixupInDup = false;
  Symbol* fieldStruct = nullptr;  // a structure variable's field type
};

// Little-endian bytes of v; bytes past the eighth are fill (FFh for a
// negative value).
void putLE(std::string& out, uint64_t v, unsigned n, bool negative = false) {
  for (unsigned i = 0; i < n; ++i) out.push_back(static_cast<char>(littleEndianByte(v, i, negative)));
}

// Big integer literal for DQ and DT ("read with 80-bit precision").
bool parseBigNumber(std::string_view text, unsigned __int128& value, bool& decimalNoSuffix) {
  std::string_view digits;
  int base;
  if (!splitNumber(text, A->radix, digits, base)) return false;
  // True when nothing was stripped from the text, so "1234" qualifies and "1234h" does not. DT
  // uses this to choose packed BCD.
  decimalNoSuffix = base == 10 && digits.size() == text.size();
  unsigned __int128 v = 0;
  for (char c : digits) {
    int d = digitValue(c);
    if (d >= base) return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // Stopping at 2^100 leaves 28 bits of headroom, so the next multiplication cannot overflow the
    // 128-bit value. The limit of the element itself is checked by the caller.
    if (v >> 100) return false;
  }
  value = v;
  return true;
}

bool encodeReal(std::string_view text, bool negative, unsigned size, std::string& out) {
  std::string s(text);
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  // The whole text must be a number; anything left over makes it malformed.
  if (!end || *end) {
    report(32049, text);
    return false;
  }
  if (negative) d = -d;
  if (size == 4) {
    // Checked while still a double, because a value outside the range of float has no defined
    // conversion.
    if (std::fabs(d) > 3.4028235e38) {
      report(32057, text);
      d = 0;
    }
    float f = static_cast<float>(d);
    uint32_t bits;
    // Copies the bit pattern: 1.0 becomes 3F800000h and is stored as 00 00 80 3F.
    std::memcpy(&bits, &f, 4);
    putLE(out, bits, 4);
    return true;
  }
  if (size == 8) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    putLE(out, bits, 8);
    return true;
  }
  if (size == 10) {
    report(32175);
    putLE(out, 0, 10);
    return true;
  }
  report(32050, text);
  putLE(out, 0, size);
  return true;
}

// Packed BCD: nine bytes of two digits each, least significant first, and a
// sign byte 80h for negative numbers.
bool encodeBcd(unsigned __int128 v, bool negative, std::string& out) {
  // Built apart from out, so nothing is appended when the number is too long. For 1234 the first
  // byte is 34h, the second 12h, then come seven zero bytes and the sign.
  std::string b;
  for (int i = 0; i < 9; ++i) {
    unsigned lo = static_cast<unsigned>(v % 10);
    v /= 10;
    unsigned hi = static_cast<unsigned>(v % 10);
    v /= 10;
    b.push_back(static_cast<char>(lo | (hi << 4)));
  }
  // Eighteen digits are used up here; a rest means that the number has more.
  if (v != 0) {
    report(32058);
    return false;
  }
  b.push_back(static_cast<char>(negative ? 0x80 : 0));
  out += b;
  return true;
}

// Values that are still undefined are left out, so encodeValue gives them zero bytes instead of a
// fixup.
bool relocatableValue(const Value& v) { return (v.flags & kVReloc) && v.sym && !(v.flags & kVUndef); }

// Fills one element from an evaluated value.
void encodeValue(DataContext& ctx, Value v, Item& item) {
  // Every path appends exactly size bytes, also after an error. The offsets of the data behind it
  // therefore do not depend on whether the value was valid.
  unsigned size = ctx.size;
  std::string& out = item.bytes;
  size_t at = out.size();
  if ((v.flags & kVReg) || v.hasIndex()) {
    report(32006);
    putLE(out, 0, size);
    return;
  }
  if (v.flags & kVUndef) {
    putLE(out, 0, size);
    return;
  }
  if (relocatableValue(v)) {
    Fixup f;
    f.offset = static_cast<uint32_t>(at);
    f.disp = v.num;
    Symbol* s = v.sym;
    bool segBase = v.reloc == Reloc::SegBase;
    bool use32 = A->curSeg && A->curSeg->segInfo->use32;
    if (segBase && size == 1) {
      // A frame number does not fit a byte.
      report(32142);
      putLE(out, 0, size);
      return;
    }
    if (segBase) {
      // The field receives the segment's own number, so the symbol is frame and target at once and
      // an added constant has no meaning.
      f.location = 0xC8;
      f.target = s;
      f.frame = s;
      f.disp = 0;
    } else {
      f.target = s;
      f.frame = v.frame ? v.frame : defaultOffsetFrame(s);
      // The displacement counts from the start of the segment: a label at 10h with 2 added gives
      // 12h.
      if (s->kind == SymKind::Label) f.disp = static_cast<int64_t>(s->offset) + v.num;
      if (size == 1) {
        if (v.reloc == Reloc::Low || s->kind == SymKind::External) f.location = 0xC0;
        else {
          report(32142);
          putLE(out, 0, size);
          return;
        }
      } else if (size == 2) {
        f.location = 0xC4;
      } else if (size == 4) {
        // In a 16-bit segment a plain label in a four-byte field becomes a far pointer (CCh). With
        // OFFSET only the low word is fixed up (C4h) and the upper two bytes stay zero. In a
        // 32-bit segment both cases are a 32-bit offset.
        if (v.reloc == Reloc::Offset || v.reloc == Reloc::LowWord) f.location = use32 ? 0xE4 : 0xC4;
        else f.location = use32 ? 0xE4 : 0xCC;
      } else if (size == 6) {
        // Six bytes hold a selector and a 32-bit offset; with OFFSET only the offset part is fixed
        // up.
        f.location = (v.reloc == Reloc::Offset) ? 0xE4 : 0xEC;
      } else {
        f.location = use32 ? 0xE4 : 0xC4;
      }
    }
    // A symbol without a default frame serves as its own. The bytes stay zero because the
    // displacement travels in the fixup.
    if (!f.frame) f.frame = s;
    putLE(out, 0, size);
    item.fixups.push_back(f);
    return;
  }
  int64_t n = v.num;
  switch (size) {
    case 1:
      // The whole value must fit a byte, signed or unsigned.
      if (n < -256 || n > 255) report(32051, decArg(static_cast<long>(n)));
      break;
    case 2:
      // The range reaches down to -65536, so -40000 passes and is stored as its low 16 bits,
      // 63C0h.
      if (n < -65536 || n > 65535) report(32052, decArg(static_cast<long>(n)));
      break;
    default:
      break;
  }
  // The sign is passed on for elements wider than eight bytes, whose upper bytes must repeat it.
  putLE(out, static_cast<uint64_t>(n), size, n < 0);
}

// Appends the initialisers of a list to items.
void parseList(DataContext& ctx, int dupDepth, bool insideDup, std::vector<Item>& items);

// The largest definition kept in memory while it is placed.
constexpr uint64_t kMaxDefinitionBytes = 64u << 20;

// Whether a definition of total bytes can be placed at the location counter.
// In a 16-bit segment a definition that takes it past 64 KB only advances
// the counter (the next line stops the run with 1010, whatever the size); a
// definition too large to hold stops the run as memory exhausted.
bool roomFor(uint64_t total) {
  // Ending exactly at 64 KB is allowed: at FFF0h, 10h bytes fit and 11h do not.
  if (!A->curStruct && A->curSeg && !A->curSeg->segInfo->use32 && currentLoc() + total > 0x10000) {
    // The cap keeps the 32-bit counter from wrapping around to a small offset that would look
    // valid.
    reserveBytes(static_cast<uint32_t>(std::min<uint64_t>(total, 0x20000)));
    return false;
  }
  // Inside a structure the defaults are one string that starts at offset 0, so the bytes before
  // the counter count as well.
  uint64_t at = A->curStruct ? A->structLoc : 0;
  if (at + total > kMaxDefinitionBytes) {
    report(1036, "32bit memory allocation");
    return false;
  }
  return true;
}

// The default bytes of the structure being defined, written at its location
// counter (which ORG may have moved).
void putStructDefaults(const std::string& bytes) {
  if (!roomFor(bytes.size())) return;
  std::string& d = A->curStruct->defaults;
  size_t at = A->structLoc;
  // Grows only when needed, since ORG may have moved back over existing bytes. After a move
  // forward the gap becomes zeros: two bytes at offset 6 of a two-byte string give a length of 8,
  // with 2 to 5 zero.
  if (d.size() < at + bytes.size()) d.resize(at + bytes.size(), '\0');
  d.replace(at, bytes.size(), bytes);
  A->structLoc += static_cast<uint32_t>(bytes.size());
}

// n default bytes of a structure from offset on (zeros where nothing was
// defined).
std::string structDefaultBytes(const Symbol* type, size_t offset, size_t n) {
  // The test comes first because substr throws when the offset lies behind the end. A shorter
  // result is padded below.
  std::string r = offset < type->defaults.size() ? type->defaults.substr(offset, n) : std::string();
  r.resize(n, '\0');
  return r;
}

// One initialiser: "?", a string, a DUP, a real or an expression.
bool parseItem(DataContext& ctx, Item& item, int dupDepth, bool insideDup) {
  Token t = A->lex.next();
  if (t.kind == TokKind::End) {
    A->lex.pushBack(t);
    report(32012);
    return false;
  }
  if (t.kind == TokKind::Name && t.text == "?") {
    item.kind = Item::Undefined;
    return true;
  }
  if (t.kind == TokKind::String && (ctx.size == 1 || (ctx.size > 1 && stringContents(t.text).size() > ctx.size))) {
    Token after = A->lex.peek();
    if (after.kind == TokKind::End || after.is(',') || after.is(')') || after.is('>')) {
      std::string s = stringContents(t.text);
      if (ctx.size == 1) {
        item.bytes = s;
      } else {
        report(32004, t.text);
        item.bytes.assign(ctx.size, '\0');
      }
      ctx.hasValue = true;
      return true;
    }
  }
  // Reals and big integer literals, with an optional sign.
  bool negative = false;
  Token num = t;
  if (t.is('-') || t.is('+')) {
    Token n = A->lex.peek();
    if (n.kind == TokKind::Number) {
      negative = t.is('-');
      num = A->lex.next();
    }
  }
  bool alone = false;
  if (num.kind == TokKind::Number) {
    Token after = A->lex.peek();
    alone = after.kind == TokKind::End || after.is(',') || after.is(')') || after.is('>');
    bool isReal = num.text.find('.') != std::string_view::npos;
    if (isReal && alone) {
      encodeReal(num.text, negative, ctx.size, item.bytes);
      ctx.hasValue = true;
      return true;
    }
    bool wideElement = ctx.size == 4 || ctx.size == 6 || ctx.size == 8 || ctx.size == 10;
    if (alone && wideElement) {
      unsigned __int128 v = 0;
      bool decimal = false;
      if (!parseBigNumber(num.text, v, decimal)) {
        report(32049, num.text);
        item.bytes.assign(ctx.size, '\0');
        return true;
      }
      ctx.hasValue = true;
      if (ctx.size == 10 && decimal && !ctx.typeForm) return encodeBcd(v, negative, item.bytes) || true;
      unsigned bits = ctx.size * 8;
      unsigned __int128 limit = static_cast<unsigned __int128>(1) << bits;
      if (v >= limit) {
        report(ctx.size == 4 ? 32053 : ctx.size == 6 ? 32054 : ctx.size == 8 ? 32055 : 32056, num.text);
        v = 0;
      }
      if (negative) v = limit - v;
      for (unsigned i = 0; i < ctx.size; ++i) item.bytes.push_back(static_cast<char>(static_cast<uint8_t>(v >> (8 * i))));
      return true;
    }
    if (isReal) {
      report(32050, num.text);
      return true;
    }
  }
  Value v;
  if (alone && !negative) {
    // A number alone is its value, as the evaluator would read it.
    setCurrentToken(num.text, false);
    v = numberValue(num.text);
  } else {
    A->lex.pushBack(num);
    // "-expr" is read again as an expression.
    if (negative) A->lex.setPosition(t.start);
    v = evaluate(0);
  }
  Token d = A->lex.peek();
  if (isWord(d, "DUP")) {
    A->lex.next();
    if ((!v.isConst() && !(v.flags & kVUndef)) || v.num < 0) report(32107);
    if (dupDepth >= 30) report(1019, "30");
    item.kind = Item::Dup;
    item.count = v.isConst() && v.num > 0 ? static_cast<uint32_t>(v.num) : 0;
    if (!expect('(')) return false;
    parseList(ctx, dupDepth + 1, insideDup || item.count != 1, item.list);
    expect(')');
    return true;
  }
  ctx.hasValue = true;
  encodeValue(ctx, v, item);
  if (insideDup && !item.fixups.empty()) {
    report(32108);
    item.fixups.clear();
  }
  return true;
}

void parseList(DataContext& ctx, int dupDepth, bool insideDup, std::vector<Item>& items) {
  for (;;) {
    items.emplace_back();
    if (!parseItem(ctx, items.back(), dupDepth, insideDup)) {
      items.pop_back();
      break;
    }
    Token c = A->lex.next();
    if (!c.is(',')) {
      A->lex.pushBack(c);
      break;
    }
  }
}

// Computes the size without building any bytes. For words, 3 DUP (1, 2 DUP (?)) is (2 + 2 * 2) * 3
// = 18.
uint64_t listSize(const std::vector<Item>& items, unsigned size) {
  uint64_t n = 0;
  for (const Item& i : items) {
    if (i.kind == Item::Undefined) n += size;
    else if (i.kind == Item::Bytes) n += i.bytes.size();
    else n += listSize(i.list, size) * i.count;
    // Above 32 bits the exact sum does not matter, because roomFor turns such a total down.
    if (n > 0xFFFFFFFFull) return n;
  }
  return n;
}

// A single defined element anywhere makes this false, and the whole definition is then written
// out. An empty list counts as undefined.
bool allUndefined(const std::vector<Item>& items) {
  for (const Item& i : items) {
    if (i.kind == Item::Bytes) return false;
    if (i.kind == Item::Dup && !allUndefined(i.list)) return false;
  }
  return true;
}

bool containsDup(const std::vector<Item>& items) {
  for (const Item& i : items)
    if (i.kind == Item::Dup) return true;
  return false;
}

// Turns the tree into plain bytes. Pass a null pointer for fixups when they are not wanted.
void expand(const std::vector<Item>& items, unsigned size, std::string& out, std::vector<Fixup>* fixups) {
  for (const Item& i : items) {
    if (i.kind == Item::Undefined) {
      out.append(size, '\0');
    } else if (i.kind == Item::Bytes) {
      // Must come before the bytes are appended: out.size() is still the start of the item, which
      // turns offsets relative to the item into offsets relative to the whole.
      if (fixups)
        for (Fixup f : i.fixups) {
          f.offset += static_cast<uint32_t>(out.size());
          fixups->push_back(f);
        }
      out += i.bytes;
    } else if (i.count > 0) {  // "0 DUP (...)" places nothing, however large its list
      // Only a DUP of count 1 can hold fixups (a repeated one is 2108).
      std::string one;
      std::vector<Fixup> inner;
      // The list is expanded once and then copied, so a large count does not walk the nested items
      // again.
      expand(i.list, size, one, i.count == 1 ? &inner : nullptr);
      if (fixups)
        for (Fixup f : inner) {
          f.offset += static_cast<uint32_t>(out.size());
          fixups->push_back(f);
        }
      for (uint32_t k = 0; k < i.count; ++k) out += one;
    }
  }
}

// Iterated blocks for the object writer: a DUP becomes a block with its
// repeat count; runs of other items become blocks with repeat count 1; a
// content is at most 255 bytes, longer contents are several blocks.
void contentBlocks(const std::string& bytes, std::vector<IterBlock>& out) {
  // 600 bytes become blocks of 255, 255 and 90; no bytes give no block.
  for (size_t p = 0; p < bytes.size(); p += 255) {
    IterBlock b;
    b.repeat = 1;
    b.content = bytes.substr(p, 255);
    out.push_back(std::move(b));
  }
}

void buildBlocks(const std::vector<Item>& items, unsigned size, std::vector<IterBlock>& out) {
  // Collects neighbouring items until a DUP comes, and is flushed before it so that the order is
  // kept. In bytes, 1, 2, 3 DUP (4) gives one block with 01 02, then a block repeated three times
  // around 04.
  std::string run;
  for (const Item& i : items) {
    if (i.kind != Item::Dup) {
      if (i.kind == Item::Undefined) run.append(size, '\0');
      else run += i.bytes;
      continue;
    }
    contentBlocks(run, out);
    run.clear();
    IterBlock b;
    b.repeat = i.count;
    buildBlocks(i.list, size, b.children);
    // A DUP without content still gets one empty block, so its children are never empty.
    if (b.children.empty()) {
      IterBlock empty;
      b.children.push_back(empty);
    }
    out.push_back(std::move(b));
  }
  contentBlocks(run, out);
}

// The low byte of the sub-code is the element size and 400h marks a signed type.
uint32_t directiveType(int sub) {
  unsigned size = sub & 0xFF;
  uint32_t t = size;
  if (sub & 0x400) t |= kSignedType;
  return t;
}

void defineDataName(std::string_view name, int sub, uint32_t length, uint32_t sizeOf, Symbol* structType) {
  if (name.empty()) return;
  // Inside a structure a name becomes a field with an offset in the structure; outside it becomes
  // a label at the location counter.
  if (A->curStruct) {
    Symbol* f = defineSymbol(name, SymKind::StructField);
    f->offset = A->structLoc;
    f->type = structType ? structType->structSize : directiveType(sub);
    f->structType = structType;
    f->owner = A->curStruct;
    f->fieldCount = length;
    f->sizeOf = sizeOf;
    A->curStruct->fields.push_back(f);
    return;
  }
  Symbol* s = A->symbols.findOrCreate(labelStorageName(name));
  defineLabelAt(s, structType ? structType->structSize : directiveType(sub));
  s->isData = true;
  s->length = length;
  s->sizeOf = sizeOf;
  s->structType = structType;
}

// Places the items, of total bytes, at the location counter.
void place(const std::vector<Item>& items, unsigned size, uint64_t total) {
  if (!roomFor(total)) return;
  if (allUndefined(items)) {
    if (A->curStruct) putStructDefaults(std::string(static_cast<size_t>(total), '\0'));
    else reserveBytes(static_cast<uint32_t>(total));
    return;
  }
  if (items.size() == 1 && items[0].kind == Item::Bytes && !A->curStruct) {
    // One value (the usual line): its bytes as they are.
    const Item& one = items[0];
    emitBytes(reinterpret_cast<const uint8_t*>(one.bytes.data()), one.bytes.size(), one.fixups);
    return;
  }
  std::string bytes;
  std::vector<Fixup> fixups;
  expand(items, size, bytes, &fixups);
  if (A->curStruct) {
    putStructDefaults(bytes);
    return;
  }
  if (containsDup(items) && fixups.empty() && bytes.size() <= 0xFFFF) {
    std::vector<IterBlock> blocks;
    buildBlocks(items, size, blocks);
    emitIterated(blocks, bytes, fixups);
    return;
  }
  emitBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fixups);
}

}  // namespace

void doData(std::string_view name, int sub) {
  DataContext ctx{static_cast<unsigned>(sub & 0xFF), (sub & 0x100) != 0, (sub & 0x200) != 0};
  uint32_t locBefore = currentLoc();
  // The label is defined before the initialisers are read, so that "$" and
  // the name itself refer to the start of the data.
  defineDataName(name, sub, 1, 0, nullptr);
  // The statement's items: the vector keeps its memory from one data
  // statement to the next (data statements do not nest).
  static std::vector<Item> items;
  items.clear();
  parseList(ctx, 0, false, items);
  uint64_t total = listSize(items, ctx.size);
  uint32_t length = !items.empty() && items[0].kind == Item::Dup ? items[0].count : 1;
  if (!name.empty()) {
    Symbol* s = A->curStruct ? A->symbols.find(name) : A->symbols.find(labelStorageName(name));
    if (s) {
      if (A->curStruct && s->kind == SymKind::StructField) s->fieldCount = length;
      s->length = length;
      s->sizeOf = static_cast<uint32_t>(total);
    }
  }
  (void)locBefore;
  place(items, ctx.size, total);
}

void doStruc(std::string_view name) {
  if (A->curStruct) {
    report(32119);
    return;
  }
  Symbol* s = defineSymbol(name, SymKind::Struct);
  // Emptied because a later pass meets the definition again, and its fields would otherwise be
  // added a second time.
  s->defaults.clear();
  s->fields.clear();
  A->curStruct = s;
  A->structLoc = 0;
}

void doStructVariable(std::string_view name, Symbol* type) {
  if (!A->curSeg && !A->curStruct) {
    report(32037);
    A->lex.skipToEnd();
    return;
  }
  if (type->kind == SymKind::Typedef) {
    // A TYPEDEF name as a data directive behaves like its base type.
    unsigned size = typeSize(type->type);
    doData(name, static_cast<int>(size | 0x200));
    return;
  }
  // Elements: "<...>" literals, optionally under "n DUP (...)".
  std::string defaults;
  uint32_t elemSize = 0;
  bool record = type->kind == SymKind::Record;
  // A record takes the smallest of 1, 2 or 4 bytes that holds its bits, so 9 bits need 2 bytes.
  if (record) elemSize = type->recordWidth <= 8 ? 1 : type->recordWidth <= 16 ? 2 : 4;
  else elemSize = type->structSize;
  // Tests a single element before its bytes are built; the repeated total is tested again below.
  if (!roomFor(elemSize)) {
    A->lex.skipToEnd();
    return;
  }
  // Reads one "<...>" and appends elemSize bytes to out. Without the opening bracket it appends
  // nothing.
  auto oneElement = [&](std::string& out) {
    if (!expect('<')) return;
    std::vector<std::string> texts;
    std::vector<bool> given;
    // Initialisers are read per field, separated by ",".
    size_t nFields = type->fields.size();
    size_t idx = 0;
    std::string bytes;
    uint64_t recValue = 0;
    // A record starts with all its defaults in place, so a field left empty or not given needs no
    // further work.
    if (record)
      for (Symbol* f : type->fields) {
        uint64_t mask = f->bitWidth >= 32 ? 0xFFFFFFFFull : ((1ull << f->bitWidth) - 1);
        recValue |= (static_cast<uint64_t>(f->fieldDefault) & mask) << f->bitPos;
      }
    for (;;) {
      Token t = A->lex.peek();
      if (t.is('>')) {
        A->lex.next();
        break;
      }
      if (t.kind == TokKind::End) {
        report(32029);
        break;
      }
      // In "<,5>" the first field is empty: it keeps its default, and the comma read at the end of
      // the loop moves on to the second.
      bool empty = t.is(',');
      if (idx >= nFields) {
        report(32120);
        A->lex.skipToEnd();
        break;
      }
      Symbol* f = type->fields[idx];
      if (record) {
        int64_t v = f->fieldDefault;
        if (!empty) {
          Value e = evaluate(0);
          if (!e.isConst()) report(32124);
          else v = e.num;
        }
        uint64_t mask = f->bitWidth >= 32 ? 0xFFFFFFFFull : ((1ull << f->bitWidth) - 1);
        // The default bits are cleared first, or they would mix with the new value. Three bits at
        // position 4 have the mask 70h, and the value 5 becomes 50h.
        recValue &= ~(mask << f->bitPos);
        recValue |= (static_cast<uint64_t>(v) & mask) << f->bitPos;
      } else {
        // sizeOf covers all elements of an array field, the type only one.
        uint32_t fsize = f->sizeOf ? f->sizeOf : typeSize(f->type);
        std::string fb = structDefaultBytes(type, f->offset, fsize);
        if (!empty) {
          // A type without a size is read as bytes, so the element size is never 0.
          DataContext ctx{typeSize(f->type) ? typeSize(f->type) : 1, false, true};
          std::vector<Item> items(1);
          parseItem(ctx, items[0], 0, false);
          std::string v;
          expand(items, ctx.size, v, nullptr);
          // Short text is filled with blanks: "AB" in a field of five bytes gets three of them.
          if (ctx.size == 1 && v.size() < fsize) v.append(fsize - v.size(), ' ');
          // A value of the wrong size is reported and the default stays, so the fields behind it
          // keep their offsets.
          if (v.size() != fsize) report(32121);
          else fb = v;
        }
        // ORG or ALIGN can leave a gap between fields; it is filled from the defaults of the
        // structure.
        if (bytes.size() < f->offset) bytes += structDefaultBytes(type, bytes.size(), f->offset - bytes.size());
        bytes += fb;
      }
      ++idx;
      Token c = A->lex.next();
      if (c.is('>')) break;
      if (!c.is(',')) {
        report(32029);
        break;
      }
    }
    if (record) {
      putLE(out, recValue, elemSize);
      return;
    }
    // Fields not given take their default bytes.
    for (; idx < nFields; ++idx) {
      Symbol* f = type->fields[idx];
      uint32_t fsize = f->sizeOf ? f->sizeOf : typeSize(f->type);
      if (bytes.size() < f->offset) bytes += structDefaultBytes(type, bytes.size(), f->offset - bytes.size());
      bytes += structDefaultBytes(type, f->offset, fsize);
    }
    // Bytes behind the last field also come from the defaults, and the resize then makes the
    // length exact.
    if (bytes.size() < elemSize) bytes += structDefaultBytes(type, bytes.size(), elemSize - bytes.size());
    bytes.resize(elemSize, '\0');
    out += bytes;
  };
  std::string all;
  uint32_t length = 1;
  Token t = A->lex.peek();
  // Anything other than "<" must be the count of a DUP around one element.
  if (!t.is('<')) {
    Value n = evaluate(0);
    Token d = A->lex.next();
    if (!isWord(d, "DUP") || !n.isConst()) {
      report(32107);
      A->lex.skipToEnd();
      return;
    }
    length = static_cast<uint32_t>(n.num);
    expect('(');
    std::string one;
    oneElement(one);
    expect(')');
    // Tested before the copies are made, so a large count cannot use up memory.
    if (!roomFor(static_cast<uint64_t>(length) * one.size())) return;
    for (uint32_t i = 0; i < length; ++i) all += one;
  } else {
    // Several elements may follow each other, separated by commas. The length stays 1, while the
    // size covers all of them.
    for (;;) {
      oneElement(all);
      Token c = A->lex.next();
      if (!c.is(',')) {
        A->lex.pushBack(c);
        break;
      }
    }
  }
  // The name is defined before the bytes are placed, while the counter still points to the start
  // of the data.
  if (!name.empty()) {
    if (A->curStruct) {
      Symbol* f = defineSymbol(name, SymKind::StructField);
      f->offset = A->structLoc;
      f->type = elemSize;
      f->structType = record ? nullptr : type;
      f->owner = A->curStruct;
      f->sizeOf = static_cast<uint32_t>(all.size());
      A->curStruct->fields.push_back(f);
    } else {
      Symbol* s = A->symbols.findOrCreate(labelStorageName(name));
      defineLabelAt(s, record ? elemSize : type->structSize);
      s->isData = true;
      s->structType = record ? nullptr : type;
      s->length = length;
      s->sizeOf = static_cast<uint32_t>(all.size());
    }
  }
  if (A->curStruct) {
    putStructDefaults(all);
    return;
  }
  emitBytes(reinterpret_cast<const uint8_t*>(all.data()), all.size());
}

void doRecord(std::string_view name) {
  // Works in two steps, because positions count down from the total width, which is known only
  // after the last field.
  Symbol* r = defineSymbol(name, SymKind::Record);
  r->fields.clear();
  uint32_t total = 0;
  struct F {
    Symbol* s;
    uint32_t width;
  };
  std::vector<F> fields;
  for (;;) {
    Token t = A->lex.next(false);
    if (t.kind != TokKind::Name) {
      report(32005);
      A->lex.skipToEnd();
      break;
    }
    std::string fname(t.text);
    if (!expect(':')) break;
    Value w = evaluate(0);
    uint32_t width = 1;
    // After a bad width the field stays one bit wide, so the following fields can still be read.
    if (!w.isConst() || w.num < 1 || w.num > 32) report(32122);
    else width = static_cast<uint32_t>(w.num);
    int64_t def = 0;
    Token e = A->lex.next();
    if (e.is('=')) {
      Value d = evaluate(0);
      if (!d.isConst()) report(32124);
      else {
        def = d.num;
        uint64_t mask = width >= 32 ? 0xFFFFFFFFull : ((1ull << width) - 1);
        // A negative default looks huge as an unsigned number, so it is tested separately. Three
        // bits accept -7 to 7 and refuse -8.
        if (static_cast<uint64_t>(def) > mask && !(def < 0 && -def <= static_cast<int64_t>(mask))) report(32125);
      }
    } else {
      A->lex.pushBack(e);
    }
    Symbol* f = defineSymbol(fname, SymKind::RecordField);
    f->bitWidth = width;
    f->fieldDefault = def;
    f->owner = r;
    fields.push_back({f, width});
    total += width;
    Token c = A->lex.next();
    if (!c.is(',')) {
      A->lex.pushBack(c);
      break;
    }
  }
  if (total > 32) {
    report(32123);
    total = 32;
  }
  // Fields from the most significant bit down; the last ends at bit 0.
  uint32_t pos = total;
  for (F& f : fields) {
    // Widths 3 and 5 give a total of 8: the first field goes to bit 5, the second to bit 0. The
    // test keeps the position from wrapping when the total was cut to 32.
    pos = pos >= f.width ? pos - f.width : 0;
    f.s->bitPos = pos;
    r->fields.push_back(f.s);
  }
  r->recordWidth = total;
}

void doOrg() {
  Value v = evaluate(0);
  uint32_t target = 0;
  // A target that is not known yet leaves the counter where it is.
  if (v.flags & kVUndef) {
    return;
  }
  // Besides a constant, only a label of the current segment is accepted, as the counter is an
  // offset in that segment.
  if (v.isConst()) target = static_cast<uint32_t>(v.num);
  else if ((v.flags & kVReloc) && v.sym && v.sym->kind == SymKind::Label && v.sym->seg == A->curSeg &&
           v.reloc == Reloc::None)
    target = static_cast<uint32_t>(labelOffset(v));
  else {
    report(32155);
    return;
  }
  // The next bytes begin a new chunk, even when the target equals the current offset.
  closeChunk();
  setLoc(target);
}

void doAlign(int n) {
  // 0 means that the boundary is read from the line. Any number from 1 to 16 is allowed, not just
  // powers of two.
  if (n == 0) {
    Value v = evaluate(0);
    if (!v.isConst() || v.num < 1 || v.num > 16) {
      report(32007);
      return;
    }
    n = static_cast<int>(v.num);
  }
  uint32_t loc = currentLoc();
  // At offset 13 with a boundary of 4 this is (4 - 1) % 4 = 3. The outer remainder turns a full
  // step into 0 when the offset is already aligned.
  uint32_t pad = (static_cast<uint32_t>(n) - loc % static_cast<uint32_t>(n)) % static_cast<uint32_t>(n);
  // The gap is filled with NOP instructions, so code can run through it.
  std::string fill(pad, '\x90');
  if (A->curStruct) {
    putStructDefaults(fill);
    return;
  }
  emitBytes(reinterpret_cast<const uint8_t*>(fill.data()), fill.size());
}

void doIncludebin() {
  for (;;) {
    Token t = A->lex.next(false);
    std::string name;
    if (t.kind == TokKind::String) name = stringContents(t.text);
    else {
      // A file name up to a blank or ",".
      std::string& line = A->lex.line();
      size_t p = t.start;
      while (p < line.size() && line[p] != ',' && charClass(static_cast<unsigned char>(line[p])) != kBlank) ++p;
      name = line.substr(t.start, p - t.start);
      A->lex.setPosition(p);
    }
    // -1 means not given. The three words may come in any order, and a repeated one replaces the
    // value before it.
    int64_t start = 0, endPos = -1, length = -1;
    for (;;) {
      Token k = A->lex.peek(false);
      if (isWord(k, "START") || isWord(k, "END") || isWord(k, "LENGTH")) {
        A->lex.next(false);
        Value v = evaluate(0);
        int64_t n = v.isConst() ? v.num : 0;
        if (isWord(k, "START")) start = n;
        else if (isWord(k, "END")) endPos = n;
        else length = n;
        continue;
      }
      break;
    }
    auto f = rtl::BufferedFile::create(name, rtl::FileMode::Read, 16384);
    if (!f) report(1003, name);
    uint64_t size = f->dataEnd();
    if (static_cast<uint64_t>(start) > size || (endPos >= 0 && static_cast<uint64_t>(endPos) >= size)) report(1007);
    // END names the last byte to be read: START 2 END 5 stops at 6 and gives four bytes.
    uint64_t stop = endPos >= 0 ? static_cast<uint64_t>(endPos) + 1 : size;
    // LENGTH takes precedence over END and is cut at the end of the file.
    if (length >= 0) stop = std::min<uint64_t>(size, static_cast<uint64_t>(start + length));
    f->seek(static_cast<uint64_t>(start));
    // A stop at or before the start gives an empty buffer instead of a wrapped, huge size.
    std::string buf(stop > static_cast<uint64_t>(start) ? stop - static_cast<uint64_t>(start) : 0, '\0');
    // Read by length: a 0FFh byte in the file is data like any other.
    size_t got = f->read(buf.data(), buf.size());
    // Keeps only what was really read, so a short read adds no zero bytes.
    buf.resize(got);
    emitBytes(reinterpret_cast<const uint8_t*>(buf.data()), buf.size());
    Token c = A->lex.next();
    if (!c.is(',')) {
      A->lex.pushBack(c);
      break;
    }
  }
}

}  // namespace kasm
