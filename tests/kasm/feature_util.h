#pragma once
// Helpers for the tests of macros, conditional assembly, the high-level
// directives, simplified segments and the listing.
#include <map>
#include <string>
#include <vector>

#include "tests/kasm/kasm_test_util.h"

namespace kasmtest {

// The bytes of the first segment of "c segment use16 / assume cs:c / lines /
// c ends / end" as "41 42"; the assembly must be clean.
std::string segmentBytes(const std::string& lines, const std::vector<std::string>& options = {},
                         const std::string& before = "");

// The bytes NASM makes of a 16-bit flat binary source, as "41 42".
std::string nasmBytes(const std::string& source);

// Shift-JIS text converted for comparison with expectations written in UTF-8.
std::string utf8Listing(const Assembly& a);

}  // namespace kasmtest
