// The normal form of operands in the listing: registers by name, numbers in
// hexadecimal, label references with their operators, memory operands with
// type, segment and brackets; and directive operands re-written token by
// token.
#include <cstdio>

#include "kasm/encoding.h"
#include "kasm/expr.h"
#include "kasm/listing.h"
#include "kasm/listing_internal.h"
#include "rtl/names.h"

namespace kasm {

namespace {

// Each table is indexed by the register number of the instruction encoding, so the order of its
// entries is fixed: in kR8 number 4 is ah, in kR16 and kR32 it is sp and esp.
const char* const kR8[] = {"al", "cl", "dl", "bl", "ah", "ch", "dh", "bh"};
const char* const kR16[] = {"ax", "cx", "dx", "bx", "sp", "bp", "si", "di"};
const char* const kR32[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
const char* const kSeg[] = {"es", "cs", "ss", "ds", "fs", "gs"};

// Zero gives no text, so a reference without displacement reads as the bare name; 16 gives "+10h"
// and -16 gives "-10h".
std::string signedPart(int64_t v) {
  if (v == 0) return std::string();
  std::string s(1, v < 0 ? '-' : '+');
  return s.append(listNumber(v < 0 ? -v : v));
}

// A character constant: its bytes, first character most significant.
std::string quotedConstant(int64_t v) {
  std::string s;
  // Takes the low 32 bits and puts each byte in front of the ones before it: for 4142h first "B",
  // then "A", which makes 'AB'. The loop ends when no set bits remain, so leading zero bytes are
  // not shown.
  for (uint64_t u = static_cast<uint64_t>(v) & 0xFFFFFFFFu; u; u >>= 8) s.insert(s.begin(), static_cast<char>(u & 0xFF));
  return quoted(s);
}

std::string symbolReference(const Value& v) {
  std::string s;
  switch (v.reloc) {
    case Reloc::Offset:
      s = "OFFSET ";
      if (v.frame && (v.flags & kVSegOverrideFrame)) s += "(SEG " + v.frame->name + "):";
      break;
    case Reloc::SegBase:
      // A segment or group name already denotes its own base; the operator is needed only to get
      // from another symbol to its segment.
      if (v.sym->kind != SymKind::Segment && v.sym->kind != SymKind::Group) s = "SEG ";
      break;
    case Reloc::Low: s = "LOW "; break;
    case Reloc::LowWord: s = "LOWWORD "; break;
    case Reloc::None: break;
  }
  return s + v.sym->name + signedPart(v.num);
}

std::string memoryOperand(const Value& v) {
  std::string s;
  if (v.flags & kVAddr16) s += "ADDR16 ";
  if (v.flags & kVAddr32) s += "ADDR32 ";
  if (v.flags & kVNoSbit) s += "NOSBIT ";
  uint32_t t = v.type;
  // Untyped operands and code types get no PTR prefix, nor does a type for which typeWord has no
  // word.
  if (typeValue(t) && !isCodeType(t)) {
    std::string w = typeWord(t, v.structType);
    if (!w.empty()) s += w + " PTR ";
  }
  bool reloc = (v.flags & kVReloc) && v.sym;
  // The first match wins: an explicit segment register, then an overriding frame, then the segment
  // of an external declared without one. Otherwise ds: is written only if there is no base or
  // index register; with one, the segment is left unstated.
  if (v.segReg >= 0) {
    s += std::string(kSeg[v.segReg]) + ":";
  } else if (v.frame && (v.flags & kVSegOverrideFrame)) {
    s += v.frame->name + ":";
  } else if (reloc && v.sym->kind == SymKind::External && v.sym->extFrame == nullptr && !v.hasIndex()) {
    s += "(SEG " + v.sym->name + "):";
  } else if (!v.hasIndex()) {
    s += "ds:";
  }
  std::string inside;
  auto add = [&](const std::string& part) {
    if (!inside.empty()) inside += "+";
    inside += part;
  };
  // One size serves both registers, since base and index of an address are equally wide.
  bool wide = v.baseSize == 4;
  if (v.base >= 0) add(wide ? kR32[v.base] : kR16[v.base]);
  if (v.index >= 0) {
    std::string index = wide ? kR32[v.index] : kR16[v.index];
    if (v.scale > 1) index.append(1, '*').append(std::to_string(v.scale));
    add(index);
  }
  if (reloc) add(v.sym->name);
  // A zero displacement is dropped unless the brackets would be empty. With base ebx, index esi,
  // scale 4 and displacement 8 the text is "[ebx+esi*4+8h]"; an absolute address 0 gives "[0h]".
  if (v.num != 0 || inside.empty()) {
    if (inside.empty()) inside = listNumber(v.num);
    else inside += signedPart(v.num);
  }
  return s + "[" + inside + "]";
}

}  // namespace

std::string listNumber(int64_t v) {
  if (v < 0) return std::string(1, '-').append(listNumber(-v));
  char b[24];
  std::snprintf(b, sizeof b, "%llX", static_cast<unsigned long long>(v));
  std::string s = b;
  // A number must begin with a digit or it would read as a name: 255 becomes "0FFh", while 16
  // stays "10h".
  if (s[0] >= 'A') s.insert(s.begin(), '0');
  return s + "h";
}

std::string registerName(RegClass cls, int reg) {
  char b[16];
  switch (cls) {
    // The mask keeps the index inside the eight-entry tables; segment registers have six entries
    // and are range-checked instead.
    case RegClass::R8: return kR8[reg & 7];
    case RegClass::R16: return kR16[reg & 7];
    case RegClass::R32: return kR32[reg & 7];
    case RegClass::Seg: return reg >= 0 && reg < 6 ? kSeg[reg] : "?";
    case RegClass::Ctrl: std::snprintf(b, sizeof b, "cr%d", reg); return b;
    case RegClass::Debug: std::snprintf(b, sizeof b, "dr%d", reg); return b;
    case RegClass::Test: std::snprintf(b, sizeof b, "tr%d", reg); return b;
    case RegClass::St: std::snprintf(b, sizeof b, "st(%d)", reg); return b;
    case RegClass::Mmx: std::snprintf(b, sizeof b, "mm%d", reg); return b;
    case RegClass::None: break;
  }
  return "?";
}

std::string typeWord(uint32_t t, const Symbol* structType) {
  // A structure or record name takes precedence over the type code. Signedness matters only for
  // the byte, word and dword codes.
  if (structType && (structType->kind == SymKind::Struct || structType->kind == SymKind::Record)) return structType->name;
  bool sign = t & kSignedType;
  switch (typeValue(t)) {
    case kTypeByte: return sign ? "SBYTE" : "BYTE";
    case kTypeWord: return sign ? "SWORD" : "WORD";
    case kTypeDword: return sign ? "SDWORD" : "DWORD";
    case kTypeFword: return "FWORD";
    case kTypeQword: return "QWORD";
    case kTypeTbyte: return "TBYTE";
    case kTypeNear: return "NEAR";
    case kTypeFar: return "FAR";
    case kTypeNear16: return "NEAR16";
    case kTypeNear32: return "NEAR32";
    case kTypeFar16: return "FAR16";
    case kTypeFar32: return "FAR32";
    default: return std::string();
  }
}

const char* alignWord(const SegmentInfo& si) {
  switch (si.align) {
    case 1: return "BYTE";
    case 2: return "WORD";
    case 4: return "PAGE";
    case 5: return "DWORD";
    default: return "PARA";
  }
}

const char* combineWord(const SegmentInfo& si) {
  // An AT segment is recognised by its flag before the combine code is looked at.
  if (si.at) return "AT";
  switch (si.combine) {
    case 1: return "MEMORY";
    case 2: return "PUBLIC";
    case 5: return "STACK";
    case 6: return "COMMON";
    default: return "PRIVATE";
  }
}

std::string segmentAttributes(const SegmentInfo& si) {
  std::string s;
  if (A->cpuMask & 0x0100) s += si.use32 ? "USE32 " : "USE16 ";
  s += std::string(alignWord(si)) + " " + combineWord(si);
  char b[32];
  if (si.at) {
    // The leading 0 is written whatever the first digit is, so frame B800h reads 0B800h and 40h
    // reads 040h.
    std::snprintf(b, sizeof b, " 0%Xh", static_cast<unsigned>(si.atFrame));
    s += b;
  }
  // An address of all ones with placeAt set means NO rather than a real address.
  if (si.placeAt && si.placeAddress != 0xFFFFFFFFu) {
    std::snprintf(b, sizeof b, " PLACE_AT 0%Xh", static_cast<unsigned>(si.placeAddress));
    s += b;
  } else if (si.placeAt) {
    s += " PLACE_AT NO";
  }
  if (si.hasClass) s.append(1, ' ').append(quoted(si.className));
  return s;
}

std::string quoted(std::string_view bytes) {
  std::string s = "'";
  for (char c : bytes) {
    if (c == '\'') s += '\'';
    s += c;
  }
  return s + "'";
}

std::string operandText(const Value& v) {
  if (v.isReg()) return registerName(v.regClass, v.reg);
  Operand o = classify(v);
  // Memory comes before the symbol test because a memory operand may carry a relocated symbol too,
  // and would lose its brackets, segment and registers there.
  if (o.kind == OpKind::Mem) return memoryOperand(v);
  if ((v.flags & kVReloc) && v.sym) return symbolReference(v);
  if (v.flags & kVString) return quotedConstant(v.num);
  return listNumber(v.num);
}

std::string jumpTargetText(const Value& v) {
  // Only a plain label counts as a direct target; a target through memory, an index or a segment
  // override is written like any other operand. SHORT takes precedence over a distance type.
  bool label = (v.flags & kVReloc) && v.sym && !v.hasIndex() && !(v.flags & kVMem) && v.segReg < 0;
  if (!label) return operandText(v);
  std::string s;
  if (v.flags & kVShort) s = "SHORT ";
  else if ((v.flags & kVType) && isCodeType(v.type)) s = typeWord(v.type, nullptr) + " PTR ";
  return s + v.sym->name + signedPart(v.num);
}

// The value of a number token, without reporting a malformed one.
bool numberValue(std::string_view text, int64_t& value) {
  std::string_view digits;
  int base = 10;
  if (!splitNumber(text, A->radix, digits, base)) return false;
  uint64_t v = 0;
  for (char c : digits) {
    int d = digitValue(c);
    if (d >= base) return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // Checking after every digit keeps v below 2^32 before the next multiplication, so the 64-bit
    // sum can't wrap. On failure value is left untouched and directiveText keeps the token as
    // written.
    if (v > 0xFFFFFFFFull) return false;
  }
  value = static_cast<int64_t>(v);
  return true;
}

std::string directiveText(std::string_view raw) {
  Lexer lx;
  lx.setLine(raw);
  std::string out;
  bool blankNext = false, glueNext = false;
  for (;;) {
    // Without expansion, text equates stay in the listing under their own names.
    Token t = lx.next(false);
    if (t.kind == TokKind::End) break;
    if (t.is(',')) {
      out += ',';
      blankNext = true;
      glueNext = false;
      continue;
    }
    if (t.is('<')) {
      // A literal is text: it stands as written.
      const std::string& line = lx.line();
      size_t e = t.start + 1;
      // Nested brackets are counted: for "<a<b>c>" depth goes 1, 2, 1, 0 and e ends just past the
      // last ">". An unclosed literal runs to the end of the line. Reading then resumes at e, so
      // nothing inside is converted.
      for (int depth = 1; e < line.size() && depth > 0; ++e) {
        if (line[e] == '<') ++depth;
        if (line[e] == '>') --depth;
      }
      bool blankBefore = t.start > 0 && charClass(static_cast<unsigned char>(line[t.start - 1])) == kBlank;
      if (!out.empty() && (blankBefore || blankNext)) out += ' ';
      out += line.substr(t.start, e - t.start);
      lx.setPosition(e);
      blankNext = glueNext = false;
      continue;
    }
    std::string piece(t.text);
    int64_t n;
    if (t.kind == TokKind::Number && numberValue(t.text, n)) piece = listNumber(n);
    else if (t.kind == TokKind::String) piece = quoted(stringContents(t.text));
    bool blankBefore = t.start > 0 && charClass(static_cast<unsigned char>(lx.line()[t.start - 1])) == kBlank;
    bool dup = t.kind == TokKind::Name && rtl::namesEqual(t.text, "DUP");
    // Blanks follow the source, except that one always follows a comma unless ")" comes next, and
    // DUP is set off before but joined to what follows. In radix 10, "4 dup (0,1)" becomes "4h
    // DUP(0h, 1h)".
    if (!out.empty() && !glueNext && (blankBefore || blankNext || dup) && !t.is(')')) out += ' ';
    // The upper-case spelling matters beyond looks: longDefinition searches the finished operands
    // for "DUP" to decide whether to shorten the byte lines.
    out += dup ? std::string("DUP") : piece;
    glueNext = dup;
    blankNext = false;
  }
  return out;
}

}  // namespace kasm
