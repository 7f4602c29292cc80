/*
 * Formats the columns of the link map and writes them line by line to the output file held in the
 * shared link state. createMap() has to run first, because put() writes through the file object it
 * creates. The section writers then add text in the order they are called, so the caller's order
 * is the order of the map. Addresses start as linear values and become a paragraph and an offset
 * in segOff(), with an optional linear column that follows the placement entries.
 */
#include "kil/map_file.h"

#include <cstdio>

#include "kil/diagnostics.h"
#include "kil/placement.h"

namespace kil {

namespace {

void put(std::string_view s) { state().map->writeString(s); }

// The offset counts from the frame of s. A Place entry replaces the frame by its own address, so a
// placed segment shows where it will run. Both forms are nine characters wide: 0x1234 gives two
// padding parts and "1234h", and a segment without output gives a dash.
std::string linearColumn(const SegmentRecord* s, long long offset) {
  const PlacementEntry* p = placementOf(s->name);
  if (p && p->mode == PlaceMode::NoOutput) return "       - ";
  uint64_t v = static_cast<uint64_t>((p && p->mode == PlaceMode::Place ? p->placeAddress : s->frame) + offset);
  v &= 0xFFFFFFFF;
  std::string out;
  if (v < 0x10000000) {
    out = " ";
  } else {
    out = mapHex(static_cast<long long>(v >> 28), 0);
    v &= 0x0FFFFFFF;
  }
  return out + mapHex(static_cast<long long>(v), 7) + "h";
}

// A type outside 0..6 is shown as "(CODE)".
const char* typeText(int type) {
  static const char* const names[] = {"(CODE)", "(BYTE)", "(WORD)", "(DWORD)", "(FWORD)", "(QWORD)", "(TBYTE)"};
  return type >= 0 && type <= 6 ? names[type] : names[0];
}

// a is the gap's first offset from the frame of s and n its length, which must be above 0 because
// the second address is the last byte, a + n - 1. The name comes from the chain's head.
void gapLine(const SegmentRecord* s, const SegmentRecord* head, long long a, long long n) {
  std::string line = "     " + nameField(head->name) + segOff(s->frame, a) + "  " + segOff(s->frame, a + n - 1) + "  " +
                     mapHex(n, 5) + "h";
  if (state().placementColumn) line += "  " + linearColumn(s, a);
  put(line + "\r\n");
}

}  // namespace

// The width is a minimum, so longer numbers are never cut. The sign is put on after the padding
// and adds one character: mapHex(0x1F, -4) is "001F" and mapHex(-5, -4) is "-0005".
std::string mapHex(long long v, int width) {
  char buf[32];
  bool negative = v < 0;
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(negative ? -v : v));
  std::string digits = buf;
  size_t w = static_cast<size_t>(width < 0 ? -width : width);
  if (digits.size() < w) digits.insert(0, w - digits.size(), width < 0 ? '0' : ' ');
  return negative ? "-" + digits : digits;
}

// The low four bits of the first argument are dropped, so a caller that needs them must add them
// to the offset: segOff(0x10008, 8) is "1000:0008".
std::string segOff(uint32_t frameOrAddress, long long offset) {
  return mapHex((frameOrAddress >> 4) & 0xFFFF, -4) + ":" + mapHex(offset, -4);
}

// Names of up to 14 bytes fill 16 columns: "CODE" gets a blank, ten dots and a blank. Longer names
// get just the two blanks and push the rest of the line right.
std::string nameField(std::string_view name) {
  std::string f(name);
  f += ' ';
  if (name.size() < 14) f.append(14 - name.size(), '.');
  f += ' ';
  return f;
}

void createMap() {
  LinkState& st = state();
  st.map = std::make_unique<OutputFile>(st.mapName);
  st.map->convertCharset();
  put(std::string(text("banner")) + "     map file of " + st.outputName + "\r\n");
}

void mapSegmentsHeading() {
  std::string h = std::string(text("mapSegments")) + std::string(text("mapNameHead")) + std::string(text("mapSegmentsHead"));
  if (state().placementColumn) h += text("mapPlacementHead");
  put(h + std::string(text("mapClassHead")));
}

void mapSegmentLine(const SegmentRecord* s, uint32_t end) {
  long long length = static_cast<long long>(end) - s->frame;
  long long inPara = s->frame % 16;
  std::string line = "     " + nameField(s->name) + segOff(s->frame, inPara) + "  ";
  // The second address is the last byte, not the end: frame 0x10008 and end 0x10018 print
  // 1000:0008 and 1000:0017. An empty segment has no last byte, so nine blanks keep the columns
  // aligned.
  line += length != 0 ? segOff(s->frame, inPara + length - 1) : std::string(9, ' ');
  line += "  " + mapHex(length, 5) + "h";
  if (state().placementColumn) line += "  " + linearColumn(s, 0);
  if (!s->className.empty()) line += "   '" + std::string(s->className) + "'";
  put(line + "\r\n");
}

namespace {

// The heading of a section that lists entries: its title, then the "none"
// mark when there are none, else the column heads. True when entries follow.
bool listHeading(std::string_view titleKey, bool any, std::string_view columnsKey) {
  put(text(titleKey));
  if (!any) {
    put(text("mapNone"));
    return false;
  }
  put(std::string(text("mapNameHead")) + std::string(text(columnsKey)));
  return true;
}

}  // namespace

void mapGroups() {
  LinkState& st = state();
  if (!listHeading("mapGroups", st.groups != nullptr, "mapGroupsHead")) return;
  for (GroupRecord* g = st.groups; g; g = g->next) {
    std::string line = "     " + nameField(g->name) + segOff(g->base, 0) + " ";
    for (SegmentNode* n = g->members; n; n = n->next) line += " " + std::string(n->segment->name);
    put(line + "\r\n");
  }
}

void mapPublics() {
  LinkState& st = state();
  if (!listHeading("mapPublics", st.publics != nullptr, "mapPublicsHead")) return;
  for (SymbolEntry* e = st.publics; e; e = e->nextPublic) {
    std::string line = "     " + nameField(e->name);
    if (e->segment) {
      const SegmentRecord* s = e->segment;
      // The offset is rebuilt from the paragraph start, since segOff() drops the low bits of the
      // frame. With frame 0x10008, start 0x10020 and symbol offset 4 it is 4 + 8 + 0x18 = 0x24,
      // printed as 1000:0024.
      line += segOff(s->frame, static_cast<long long>(e->offset) + s->frame % 16 + s->start - s->frame);
    } else {
      line += "0000:" + mapHex(e->offset, -4);
    }
    line += "  ";
    line += e->communalKind == kCommunalNear ? "NEAR COMMON\r\n" : e->communalKind == kCommunalFar ? "FAR COMMON\r\n" : "PUBLIC\r\n";
    put(line);
  }
}

void mapPerObject() {
  put(text("mapPerObject"));
  for (ObjectModuleEntry* m = state().modules; m; m = m->next) {
    put("   [" + std::string(m->displayName) + "]\r\n");
    for (SegmentRecord* s = m->segments; s; s = s->nextInModule) {
      put("     " + nameField(s->name) + segOff(s->frame, static_cast<long long>(s->start) - s->frame) + "\r\n");
    }
  }
}

void mapLinesHeading() {
  std::string h(text("mapLines"));
  if (state().debugInterrupt == 0) h += text("mapNoInfo");
  put(h + "\r\n");
}

void mapSource(std::string_view name) { put("    [" + std::string(name) + "]\r\n"); }

void mapLine(unsigned line, const SegmentRecord* s, uint32_t offset) {
  std::string number = std::to_string(line);
  std::string out = "        LINE " + number + " ";
  if (number.size() < 15) out.append(15 - number.size(), '.');
  out += " ";
  // The offset is made relative to the frame, which is what linearColumn() adds back, so the
  // linear value is start + offset when no placement applies.
  long long o = static_cast<long long>(offset) + s->start - s->frame;
  out += segOff(s->frame, o) + linearColumn(s, o) + "\r\n";
  put(out);
}

void mapLabel(std::string_view name, const SegmentRecord* s, uint32_t offset, int type) {
  long long o = static_cast<long long>(offset) + s->start - s->frame;
  put("        LABEL " + nameField(name) + segOff(s->frame, o) + linearColumn(s, o) + " " + typeText(type) + "\r\n");
}

void mapBpLabel(std::string_view name, int16_t displacement, int type) {
  char bp[16];
  std::snprintf(bp, sizeof bp, "BP%+hd", displacement);
  put("        LABEL " + nameField(name) + bp + " " + typeText(type) + "\r\n");
}

void mapGapsAndEnd() {
  LinkState& st = state();
  std::string h(text("mapGaps"));
  if (st.placementColumn) h += text("mapGapsPlacement");
  put(h + "\r\n");
  for (SegmentRecord* head = st.segments; head; head = head->nextOverall) {
    // The overall list also holds segments that are not chain heads. They are reached through
    // their head's chain, and listing them here too would repeat their gaps.
    if (!head->head) continue;
    for (const SegmentRecord* s = head; s; s = s->nextInChain) {
      long long d = static_cast<long long>(s->start) - s->frame;
      long long a = d;
      // The ranges must be in ascending order, as a keeps just the end of the last one. With d =
      // 0x10, length 0x100 and one range at 0x20 of 0x30 bytes, the gaps are 0x10..0x2F and
      // 0x60..0x10F.
      for (const DataRange* r = s->ranges; r; r = r->next) {
        long long c = static_cast<long long>(r->offset) + d;
        if (a < c) gapLine(s, head, a, c - a);
        a = c + r->length;
      }
      if (a < static_cast<long long>(s->length) + d) gapLine(s, head, a, static_cast<long long>(s->length) + d - a);
    }
  }
  put(text("mapEnd"));
}

}  // namespace kil
