#pragma once
// Helpers for the tests of macros, conditional assembly, the high-level
// directives, simplified segments and the listing.
#include <map>
#include <string>
#include <vector>

#include "tests/kasm/kasm_test_util.h"

namespace kasmtest {

struct Assembly {
  int exit = -1;
  std::string out;      // console output as UTF-8
  std::string object;   // empty when none was written
  std::map<unsigned, std::string> data;  // segment bytes by segment index
  std::string listing;  // the .lst file (Shift-JIS) when /l was given
};

// Assembles src as "t.asm" with /s and the options; the listing date is
// fixed (SOURCE_DATE_EPOCH=0 in UTC). The object module is validated.
Assembly assembleSource(const std::string& src, const std::vector<std::string>& options = {});

// The bytes of the first segment of "c segment use16 / assume cs:c / lines /
// c ends / end" as "41 42"; the assembly must be clean.
std::string segmentBytes(const std::string& lines, const std::vector<std::string>& options = {},
                         const std::string& before = "");

// The bytes NASM makes of a 16-bit flat binary source, as "41 42".
std::string nasmBytes(const std::string& source);

// Number of times what occurs in text.
size_t occurrences(const std::string& text, const std::string& what);

// Shift-JIS text converted for comparison with expectations written in UTF-8.
std::string utf8Listing(const Assembly& a);

}  // namespace kasmtest
