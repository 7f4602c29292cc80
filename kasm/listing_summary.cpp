// The heading and the summary tables of the listing (segments and groups,
// labels, macros and text equates), and the listing file itself.
#include <cstdio>
#include <unordered_set>

#include "kasm/diagnostics.h"
#include "kasm/listing.h"
#include "kasm/listing_internal.h"
#include "kasm/macros.h"
#include "platform/message_output.h"
#include "rtl/buffered_file.h"
#include "rtl/format.h"

namespace kasm {

namespace {

constexpr size_t kNameWidth = 16;

// A name in its 16 columns: a blank, dots and a blank up to the width, or,
// when fewer than 3 columns are left, a line break and the dots there.
std::string paddedName(const std::string& name) {
  if (name.size() + 3 > kNameWidth) return name + "\r\n;               ....... ";
  size_t n = kNameWidth - name.size();
  return name + " " + std::string(n - 2, '.') + " ";
}

// A field padded with blanks to its width (one blank when it is as wide).
std::string field(const std::string& s, size_t width) {
  return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

void trimLine(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

std::string hex5(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%5Xh", static_cast<unsigned>(v));
  return b;
}

void segmentsAndGroups(std::string& out) {
  out += uiText("summarySegments");
  bool any = false;
  for (Symbol* s : A->segments) any |= s->kind == SymKind::Segment;
  for (Symbol* g : A->groups) any |= g->kind == SymKind::Group;
  if (!any) {
    out += uiText("none");
    return;
  }
  out += uiText("segmentHeading");
  for (Symbol* s : A->segments) {
    if (s->kind != SymKind::Segment) continue;
    const SegmentInfo& si = *s->segInfo;
    std::string line = "\r\n;       " + paddedName(s->name) + "SEGMENT  " + hex5(std::max(si.size, si.highest)) + "   " +
                       field(alignWord(si), 10) + field(combineWord(si), 11) +
                       field(si.hasClass ? quoted(si.className) : std::string(), 6);
    if (si.group) line += si.group->name;
    trimLine(line);
    out += line;
  }
  for (Symbol* g : A->groups)
    if (g->kind == SymKind::Group) out += "\r\n;       " + paddedName(g->name) + "GROUP";
}

// The assembler's own labels ("?" hexadecimal counter and a suffix) are not
// listed.
bool generatedName(const std::string& n) {
  if (n.size() < 3 || n[0] != '?') return false;
  size_t i = 1;
  while (i < n.size() && std::isxdigit(static_cast<unsigned char>(n[i])) && !std::islower(static_cast<unsigned char>(n[i])))
    ++i;
  return i > 1 && i < n.size() && std::string_view("$t@sm_").find(n[i]) != std::string_view::npos;
}

void labelsSection(std::string& out) {
  out += uiText("summaryLabels");
  // A symbol declared more than once (EXTRN twice, EXTERNDEF and then a
  // label) is listed where it was first declared.
  std::vector<std::pair<Symbol*, std::string>> shown;
  std::unordered_set<const Symbol*> seen;
  for (auto& d : listingPass().defined)
    if ((d.first->kind == SymKind::Label || d.first->kind == SymKind::External) && !generatedName(d.first->name) &&
        seen.insert(d.first).second)
      shown.push_back(d);
  if (shown.empty()) {
    out += uiText("none");
    return;
  }
  out += uiText("labelHeading");
  for (auto& [s, by] : shown) {
    bool external = s->kind == SymKind::External;
    std::string type = s->absExternal ? std::string("ABS") : typeWord(s->type, s->structType);
    std::string line = "\r\n;       " + paddedName(s->name) + " " + field(type, 8) +
                       field(s->seg ? s->seg->name : std::string(), 11) +
                       (external ? std::string(6, ' ') : hex5(s->offset)) + std::string(7, ' ');
    std::string tail = by;
    if (A->opt.markUnreferenced && !s->referenced) tail = field(tail, 8) + uiText("unreferenced");
    const char* visibility = external ? (s->isComm ? "COMM" : "EXTRN") : s->isPublic ? "PUBLIC" : nullptr;
    if (visibility) tail = field(tail, 10) + visibility;
    line += tail;
    trimLine(line);
    out += line;
  }
}

void macrosSection(std::string& out) {
  out += uiText("summaryMacros");
  std::string lines;
  for (Symbol& s : A->symbols.all()) {
    if (s.kind != SymKind::Macro && s.kind != SymKind::Text) continue;
    std::string line = "\r\n;       " + paddedName(s.name);
    if (s.kind == SymKind::Macro) line += "MACRO  " + rtl::formatDecimal(macroBodyLines(&s), 4);
    else line += std::string(uiText("equOpen")) + s.text + uiText("equClose");
    if (A->opt.markUnreferenced && !s.referenced) line += std::string(" ") + uiText("unreferenced");
    lines += line;
  }
  out += lines.empty() ? std::string(uiText("none")) : uiText("macroHeading") + lines;
}

}  // namespace

void writeListing() {
  if (!listingWanted()) return;
  listEndOfLine();
  const rtl::StartStamp& stamp = rtl::startStamp();
  std::string head = "; Kestrel Macro Assembler 32bit Version 2.14G       " + stamp.date + "  " + stamp.time +
                     "\r\n; source file : " + A->sourceName;
  if (!A->title.empty()) head += "\r\n; title : " + A->title;
  head += "\r\n\r\n";
  std::string summary = uiText("summaryHead") + std::to_string(listingPass().sourceLines);
  segmentsAndGroups(summary);
  labelsSection(summary);
  macrosSection(summary);
  summary += uiText("summaryEnd");
  auto f = rtl::BufferedFile::create(A->listingName, rtl::FileMode::Write, 16384);
  f->writeString(platform::toOutputCharset(head));
  f->writeString(platform::toOutputCharset(listingPass().body));
  f->writeString(platform::toOutputCharset(summary));
  f->close();
  A->listingWritten = true;
}

}  // namespace kasm
