// The statement lines of the listing: each source line's statements are
// collected with their bytes and written out, in normal form, when the line
// is done.
#include "kasm/listing.h"

#include <cstdio>

#include "kasm/codestream.h"
#include "kasm/encoding.h"
#include "kasm/listing_internal.h"

namespace kasm {

namespace {

constexpr size_t kNameColumn = 8;
constexpr size_t kOperandColumn = 16;
constexpr size_t kBytesColumn = 40;
constexpr size_t kBytesPerLine = 8;

struct Line {
  std::string name, mnemonic, operands;
  Stmt stmt = Stmt::None;
  char marker = ' ';
  bool located = false;  // a segment was open: the location column is written
  uint32_t loc = 0;
  uint32_t end = 0;      // location after the statement
  std::string bytes, marks;
  bool reloc = false;
  std::string argument;
  bool text = false;     // a comment line written as it stands
  std::string raw;
};

struct Current {
  std::vector<Line> lines;
  int own = -1;       // the statement's own line
  int receiver = -1;  // the line that takes the bytes
  std::string operandsRaw;
  std::vector<std::string> operands;  // instruction operands in normal form
  bool instruction = false;
};

ListingPass pass;
Current cur;
bool listOn = true;

// The statement's own line, or nullptr before the line's first statement
// (valid until a line is added).
Line* ownLine() { return cur.own >= 0 ? &cur.lines[static_cast<size_t>(cur.own)] : nullptr; }

char lineMarker() {
  if (A->inputs.empty()) return ' ';
  if (A->inputs.back().highLevel) return '*';
  for (const InputLevel& in : A->inputs)
    if (in.expansion) return '=';
  return ' ';
}

bool locationOnly(Stmt s) {
  switch (s) {
    case Stmt::Colon: case Stmt::Label: case Stmt::LLabel: case Stmt::Ends: case Stmt::Proc: case Stmt::Endp:
    case Stmt::Data: case Stmt::Struc:
      return true;
    default:
      return false;
  }
}

const char kHexDigits[] = "0123456789ABCDEF";

// A location: four hexadecimal digits, more when it needs more.
std::string location(uint32_t loc) {
  std::string s;
  for (int shift = 28; shift >= 0; shift -= 4)
    if (shift < 16 || (loc >> shift) != 0) s += kHexDigits[(loc >> shift) & 15];
  return s;
}

// The comment that holds a line's location and bytes: ";" and the marker
// in the bytes column.
void commentColumn(std::string& out, size_t& col, char marker) {
  padTo(out, col, kBytesColumn);
  out += ';';
  out += marker;
}

void byteColumns(std::string& out, size_t& col, const Line& l, uint32_t loc, size_t from, size_t n) {
  commentColumn(out, col, l.marker);
  out += location(loc);
  out += ' ';
  for (size_t i = from; i < from + n; ++i) {
    unsigned char c = static_cast<unsigned char>(l.bytes[i]);
    out += l.marks[i];
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  }
}

// A DUP definition of more than one line of bytes (or of reserved space)
// shows its first bytes and then a line "- " with its last location.
bool longDefinition(const Line& l) {
  if (l.stmt != Stmt::Data || !l.located || l.end <= l.loc) return false;
  if (l.bytes.size() > kBytesPerLine) return l.operands.find("DUP") != std::string::npos;
  return l.bytes.empty();
}

void writeLine(const Line& l);

// INCLUDEBIN: the statement, then its bytes as DB lines of 8 bytes.
void writeIncludedBytes(const Line& l) {
  Line head = l;
  head.bytes.clear();
  head.marks.clear();
  head.stmt = Stmt::Colon;  // location only
  writeLine(head);
  for (size_t i = 0; i < l.bytes.size(); i += kBytesPerLine) {
    Line d;
    d.mnemonic = "DB";
    d.stmt = Stmt::Data;
    d.located = true;
    d.marker = l.marker;
    d.loc = l.loc + static_cast<uint32_t>(i);
    d.bytes = l.bytes.substr(i, kBytesPerLine);
    d.marks = l.marks.substr(i, kBytesPerLine);
    for (unsigned char c : d.bytes) d.operands += (d.operands.empty() ? "" : ", ") + listNumber(c);
    d.end = d.loc + static_cast<uint32_t>(d.bytes.size());
    writeLine(d);
  }
}

void writeLine(const Line& l) {
  std::string& out = pass.body;
  if (l.text) {
    out += l.raw;
    return;
  }
  if (l.stmt == Stmt::Includebin) {
    writeIncludedBytes(l);
    return;
  }
  std::string s;
  size_t col = 0;
  s += l.name;
  col += l.name.size();
  if (!l.mnemonic.empty()) {
    if (!s.empty() || col < kNameColumn) padTo(s, col, kNameColumn);
    s += l.mnemonic;
    col += l.mnemonic.size();
    if (!l.operands.empty()) {
      padTo(s, col, kOperandColumn);
      s += l.operands;
      col += l.operands.size();
    }
  }
  bool longDef = longDefinition(l);
  if (!l.bytes.empty()) {
    size_t total = longDef ? std::min(l.bytes.size(), kBytesPerLine) : l.bytes.size();
    for (size_t i = 0; i < total; i += kBytesPerLine) {
      if (i) {
        s += "\r\n";
        col = 0;
      }
      byteColumns(s, col, l, l.loc + static_cast<uint32_t>(i), i, std::min(kBytesPerLine, total - i));
    }
  } else if (l.located && locationOnly(l.stmt)) {
    commentColumn(s, col, l.marker);
    s += location(l.loc);
  }
  if (l.reloc) s += " R";
  if (!l.argument.empty()) s += " (" + l.argument + ")";
  s += "\r\n";
  if (longDef) {
    col = 0;
    commentColumn(s, col, l.marker);
    s += "- " + location(l.end - 1) + "\r\n";
  }
  out += s;
}

// Completes the statement's own line (its operand text and end location).
void finishStatement() {
  Line* own = ownLine();
  if (!own) return;
  Line& l = *own;
  if (l.mnemonic.empty() || l.text) return;
  if (cur.instruction) {
    // Instructions list the operands they evaluated (a prefix none).
    std::string t;
    for (const std::string& o : cur.operands) t += (t.empty() ? "" : ", ") + o;
    l.operands = t;
  } else if (l.stmt == Stmt::Segment && A->curSeg) {
    l.operands = segmentAttributes(*A->curSeg->segInfo);
  } else if (l.operands.empty()) {
    l.operands = directiveText(cur.operandsRaw);
  }
  l.end = currentLoc();
  cur.operands.clear();
  cur.operandsRaw.clear();
}

Line& receiver() {
  if (cur.receiver < 0) {
    Line l;
    l.located = A->curSeg != nullptr;
    l.loc = currentLoc();
    l.marker = lineMarker();
    cur.lines.push_back(l);
    cur.receiver = static_cast<int>(cur.lines.size()) - 1;
    if (cur.own < 0) cur.own = cur.receiver;
  }
  return cur.lines[static_cast<size_t>(cur.receiver)];
}

void writeText(std::string text) {
  listEndOfLine();
  if (listOn) pass.body += text;
}

unsigned fixupWidth(uint8_t location) {
  switch (location) {
    case 0x80: case 0xC0: return 1;
    case 0x84: case 0xC4: case 0xC8: return 2;
    case 0xEC: return 6;
    default: return 4;
  }
}

bool isSizePrefix(uint8_t b) { return b == 0x66 || b == 0x67; }
bool isSegmentPrefix(uint8_t b) {
  for (int reg = 0; reg < 6; ++reg)
    if (segmentOverrideByte(reg) == b) return true;
  return false;
}

}  // namespace

ListingPass& listingPass() { return pass; }

void padTo(std::string& text, size_t& col, size_t column) {
  if (col >= column) {
    text += ' ';
    ++col;
    return;
  }
  size_t tab = A->opt.tabSize ? A->opt.tabSize : 8;
  while (col < column) {
    text += '\t';
    col = (col / tab + 1) * tab;
  }
}

void listBeginPass() {
  if (!listingWanted()) return;
  pass = ListingPass{};
  cur = Current{};
  listOn = true;
}

void listFileLine(int lineNumber) {
  if (!listingWanted()) return;
  ++pass.sourceLines;
  unsigned n = A->opt.markInterval;
  if (n && n != 65535 && lineNumber % static_cast<int>(n) == 0)
    writeText("; Line " + std::to_string(lineNumber) + "\r\n");
}

void listSourceLine(const std::string& raw) {
  if (!listingWanted() || !A->opt.listSource) return;
  writeText("; " + raw + "\r\n");
}

void listEndOfInclude() {
  if (listingWanted()) writeText("; end of include file\r\n");
}

void listCommentLine(std::string_view text) {
  if (!listingWanted()) return;
  size_t b = 0;
  skipBlanks(text, b);
  writeText("; " + std::string(text.substr(b)) + "\r\n");
}

void listMacroMark(const std::string& text) {
  if (listingWanted() && !A->opt.noMacroMarks) writeText(text);
}

void listStatement(const StmtKeyword& kw, std::string_view name, std::string_view operands) {
  if (!listingWanted()) return;
  finishStatement();
  Line* own = ownLine();
  // A label alone so far gives its name to the statement that follows it
  // on the line.
  bool ownLine = kw.stmt != Stmt::Colon && kw.stmt != Stmt::HighLevel && kw.stmt != Stmt::Repeat &&
                 kw.stmt != Stmt::List && kw.stmt != Stmt::Ignored;
  bool merge = own && own->stmt == Stmt::Colon && own->bytes.empty() && ownLine;
  if (!merge) {
    cur.lines.emplace_back();
    cur.own = static_cast<int>(cur.lines.size()) - 1;
  }
  Line& l = cur.lines[static_cast<size_t>(cur.own)];
  cur.receiver = cur.own;
  cur.instruction = kw.stmt == Stmt::Instruction;
  cur.operandsRaw = std::string(operands);
  cur.operands.clear();
  l.located = A->curSeg != nullptr && A->curStruct == nullptr;
  l.loc = currentLoc();
  l.marker = lineMarker();
  if (kw.stmt == Stmt::Colon) {
    l.stmt = Stmt::Colon;
    l.name = std::string(name) + (kw.sub == 2 ? "::" : ":");
    return;
  }
  if (!merge) l.name = std::string(name);
  l.stmt = kw.stmt;
  l.mnemonic = kw.name;
  if (kw.stmt == Stmt::HighLevel) {
    // A high-level directive is shown as a comment of its name alone (with
    // /sa the source line already stands there); its code follows as lines
    // of its own.
    l.text = true;
    if (!A->opt.listSource) l.raw.append(1, ';').append(kw.name).append("\r\n");
  }
}

void listOmitStatement() {
  Line* l = listingWanted() ? ownLine() : nullptr;
  if (!l || l->stmt == Stmt::Colon) return;
  l->text = true;
  l->raw.clear();
}

void listEndOfLine() {
  if (!listingWanted()) return;
  finishStatement();
  if (listOn)
    for (const Line& l : cur.lines) writeLine(l);
  cur = Current{};
}

void listOperand(const Value& v) {
  if (listingWanted()) cur.operands.push_back(operandText(v));
}

void listJumpTarget(const Value& v) {
  if (listingWanted()) cur.operands.push_back(jumpTargetText(v));
}

void listArgument(std::string_view name) {
  Line* l = listingWanted() ? ownLine() : nullptr;
  if (l) l->argument = std::string(name);
}

void listMarker(char marker) {
  Line* l = listingWanted() ? ownLine() : nullptr;
  if (l && l->marker != '*') l->marker = marker;
}

void listMnemonic(std::string_view mnemonic) {
  Line* l = listingWanted() ? ownLine() : nullptr;
  if (l) l->mnemonic = std::string(mnemonic);
}

void listBytes(const uint8_t* data, size_t n, const std::vector<Fixup>& fixups) {
  if (!listingWanted() || n == 0) return;
  Line& l = receiver();
  size_t base = l.bytes.size();
  if (base == 0) l.loc = currentLoc();
  l.bytes.append(reinterpret_cast<const char*>(data), n);
  l.marks.append(n, ' ');
  if (cur.instruction) {
    for (size_t i = 0; i + 1 < n; ++i) {
      if (isSizePrefix(data[i])) l.marks[base + i + 1] = '|';
      else if (isSegmentPrefix(data[i])) l.marks[base + i + 1] = ':';
      else break;
    }
  }
  if (!fixupsWanted()) return;
  for (const Fixup& f : fixups) {
    l.reloc = true;
    for (unsigned k = 0; k < fixupWidth(f.location); ++k)
      if (f.offset + k < n) l.marks[base + f.offset + k] = '-';
  }
}

void listAdded(std::string mnemonic, std::string operands, char marker) {
  if (!listingWanted()) return;
  Line l;
  l.mnemonic = std::move(mnemonic);
  l.operands = std::move(operands);
  l.stmt = Stmt::Instruction;
  l.located = A->curSeg != nullptr;
  l.loc = currentLoc();
  char base = lineMarker();
  l.marker = base == ' ' ? marker : base;
  // Instructions added in front of the statement's own bytes (epilogue,
  // saved registers, a jump over a jump) come before its line; those added
  // after PROC or LOCAL come after it.
  const Line* own = ownLine();
  bool before = own && own->bytes.empty() && own->stmt != Stmt::Proc && own->stmt != Stmt::Local;
  if (before) {
    cur.lines.insert(cur.lines.begin() + cur.own, l);
    cur.receiver = cur.own;
    ++cur.own;
  } else {
    cur.lines.push_back(l);
    cur.receiver = static_cast<int>(cur.lines.size()) - 1;
  }
}

void listImplicitPublic(const Symbol* s) {
  if (!listingWanted()) return;
  Line l;
  l.mnemonic = "PUBLIC";
  l.operands = s->name;
  l.stmt = Stmt::Public;
  int at = cur.own >= 0 ? cur.own : static_cast<int>(cur.lines.size());
  cur.lines.insert(cur.lines.begin() + at, l);
  if (cur.own >= 0) ++cur.own;
  if (cur.receiver >= at) ++cur.receiver;
}

void listAddedEnd() {
  if (listingWanted()) cur.receiver = cur.own;
}

void listAddedSkip(int conditionCode, int distance) {
  static const char* const kJcc[] = {"jo", "jno", "jb", "jae", "je", "jne", "jbe", "ja",
                                     "js", "jns", "jp", "jnp", "jl", "jge", "jle", "jg"};
  const char* m = conditionCode < 0 ? "jmp" : kJcc[conditionCode & 15];
  listAdded(m, "SHORT $+" + std::to_string(distance), '+');
}

void listAddedLoop(int distance) {
  if (!listingWanted()) return;
  const Line* own = ownLine();
  std::string m = own ? own->mnemonic : std::string("loop");
  listAdded(m, "SHORT $+" + std::to_string(distance), '+');
}

void listControl(bool on) {
  if (!listingWanted()) return;
  listOmitStatement();
  listEndOfLine();
  listOn = on;
}

void listPage() {
  if (!listingWanted()) return;
  listOmitStatement();
  writeText("\f");
}

void listDefined(Symbol* s) {
  if (!listingWanted()) return;
  const Line* own = ownLine();
  std::string by = own ? own->mnemonic : std::string();
  if (own && own->stmt == Stmt::Colon) {
    const std::string& n = own->name;
    by = n.size() >= 2 && n[n.size() - 2] == ':' ? "::" : ":";
  }
  pass.defined.emplace_back(s, by);
}

}  // namespace kasm
