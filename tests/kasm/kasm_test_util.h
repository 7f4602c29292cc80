#pragma once
// Helpers for the assembler's end-to-end tests.
#include <map>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"
#include "tools/omfdump/omf_reader.h"

namespace kasmtest {

// Runs kasm in dir with the arguments.
testsupport::RunResult runKasm(const testsupport::TempDir& dir, const std::vector<std::string>& args,
                               const testsupport::RunOptions& extra = {});

// Writes src as name in dir, assembles it with /s and the extra options, and
// returns the object module (empty when none was written).
std::string assemble(const testsupport::TempDir& dir, const std::string& src,
                     const std::vector<std::string>& options = {}, testsupport::RunResult* result = nullptr);

struct Assembly {
  int exit = -1;
  std::string out;      // console output as UTF-8
  std::string object;   // empty when none was written
  std::map<unsigned, std::string> data;  // segment bytes by segment index
  std::string listing;  // the .lst file (Shift-JIS) when /l was given
};

// Assembles src as "t.asm" with /s and the options in a fresh directory; the
// listing date is fixed (SOURCE_DATE_EPOCH=0 in UTC). An object module that
// was written is validated.
Assembly assembleSource(const std::string& src, const std::vector<std::string>& options = {});

// Links the objects in dir with kil and the options (the link must be clean),
// then runs the output file under the emulator and, where it is installed,
// DOSBox, with stdinData as standard input; both must print expectedOut and
// end with exitCode.
void linkAndRun(const testsupport::TempDir& dir, const std::vector<std::string>& objects,
                const std::vector<std::string>& linkOptions, const std::string& output,
                const std::string& expectedOut, int exitCode, const std::string& stdinData = "");

// The contents of tests/kasm/fixtures/<name> in the source tree.
std::string fixture(const std::string& name);

// Number of times what occurs in text.
size_t occurrences(const std::string& text, const std::string& what);

// The data bytes of each segment (by segment index, 1-based), with LEDATA
// and expanded LIDATA placed at their offsets.
std::map<unsigned, std::string> segmentData(const std::string& object);

// The records of a module.
std::vector<omf::Record> records(const std::string& object);

// A COM image from a one-segment object that starts at ORG 100h: the data
// from offset 100h with its 16-bit offset and low-byte fixups applied (the
// only kinds such a program has). Other fixups fail the test.
std::string comImage(const std::string& object);

// The NASM program: the first "nasm" on PATH, else /usr/bin/nasm.
std::string nasmPath();

// Bytes as a string from "B8 01 00".
std::string bytes(const std::string& hex);

}  // namespace kasmtest
