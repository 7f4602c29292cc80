/*
 * Writes the debug file as a stream of tagged records through the output held in the link state;
 * createDebugFile has to come first, since it opens that output for the other functions.
 */
#include "kil/debug_info.h"

#include <string>

#include "kil/diagnostics.h"
#include "kil/link.h"
#include "platform/output_file.h"

namespace kil {

namespace {

OutputFile& dbg() { return *state().debug; }

// One length byte, then the name; a longer name is cut at 255 bytes so that the count still
// matches, and one of 300 is written as FFh and its first 255 bytes.
void counted(std::string_view s) {
  size_t n = s.size() > 255 ? 255 : s.size();
  dbg().writeByte(static_cast<uint8_t>(n));
  dbg().write(s.data(), n);
}

}  // namespace

void createDebugFile() {
  LinkState& st = state();
  for (const std::string& other : {st.outputName, st.mapName}) {
    if (!other.empty() && platform::sameOutput(st.debugName, other)) fatal(1031, st.debugName);
  }
  st.debug = std::make_unique<OutputFile>(st.debugName);
  const uint8_t header[4] = {0x4B, 0x44, 0x00, static_cast<uint8_t>(st.debugInterrupt)};
  dbg().write(header, 4);
}

void debugSource(uint16_t value, std::string_view name) {
  dbg().writeByte(0xF0);
  dbg().writeWord(value);
  counted(name);
}

void debugLine(uint16_t line, uint32_t address) {
  dbg().writeByte(0xF2);
  dbg().writeWord(line);
  dbg().writeDword(address);
}

void debugLabel(std::string_view name, uint32_t address, uint8_t type) {
  dbg().writeByte(0xF3);
  counted(name);
  dbg().writeDword(address);
  dbg().writeByte(type);
}

void debugEnd(uint16_t checksum) {
  dbg().writeByte(0xF1);
  dbg().writeWord(checksum);
}

}  // namespace kil
