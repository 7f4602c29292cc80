#pragma once
// The map file: header, segments, groups, global names, segment starts per
// object file, line numbers and labels, unused ranges, closing line. Lines end
// with CR LF; texts are Shift-JIS.
#include <cstdint>
#include <string>
#include <string_view>

#include "kil/link.h"

namespace kil {

// Number formats of the map columns.
std::string mapHex(long long v, int width);        // width < 0: zero-padded, > 0: blank-padded
std::string segOff(uint32_t frameOrAddress, long long offset);  // paragraph of the first, offset
std::string nameField(std::string_view name);

void createMap();
void mapSegmentsHeading();
void mapSegmentLine(const SegmentRecord* s, uint32_t end);
void mapGroups();
void mapPublics();
void mapPerObject();
void mapLinesHeading();
void mapSource(std::string_view name);
void mapLine(unsigned line, const SegmentRecord* s, uint32_t offset);
void mapLabel(std::string_view name, const SegmentRecord* s, uint32_t offset, int type);
void mapBpLabel(std::string_view name, int16_t displacement, int type);
void mapGapsAndEnd();

}  // namespace kil
