#pragma once
// The debug information file (stem + ".dbg"): header "KD", 0, the debug
// interrupt number; then source (F0h), line (F2h) and label (F3h) records in
// the order pass two produces them; an end record (F1h) with a checksum.
#include <cstdint>
#include <string_view>

namespace kil {

void createDebugFile();
void debugSource(uint16_t value, std::string_view name);
void debugLine(uint16_t line, uint32_t address);
void debugLabel(std::string_view name, uint32_t address, uint8_t type);
void debugEnd(uint16_t checksum);

}  // namespace kil
