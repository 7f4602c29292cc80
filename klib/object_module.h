#pragma once
// What the librarian needs to know of an object module: that it is one
// (THEADR first, whole records, MODEND last), its length, its public and
// communal names, and whether a PUBDEF or COMDEF comes after the first data
// record, where the linker's library scan would never see it.
#include <string>
#include <string_view>
#include <vector>

namespace klib {

struct ModuleInfo {
  bool valid = false;
  size_t length = 0;                  // bytes up to and including MODEND
  std::vector<std::string> publics;   // PUBDEF and COMDEF names in record order
  bool namesAfterData = false;
};

ModuleInfo analyzeModule(std::string_view bytes);

// Moves PUBDEF and COMDEF records that follow the first data record to just
// before it, where this changes no index: only data, fixup, line number and
// comment records may lie between. Returns the new module; *stuck is set when
// a name record had to stay behind the data.
std::string hoistPublicRecords(std::string_view module, bool* stuck);

}  // namespace klib
