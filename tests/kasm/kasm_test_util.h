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

// Console output converted from Shift-JIS to UTF-8 for readable checks.
std::string utf8(const std::string& sjisText);

}  // namespace kasmtest
