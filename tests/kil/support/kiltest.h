#pragma once
// Helpers for the linker, librarian and runner tests: assembling fixtures
// with NASM, building OMF records by table, and running linked programs.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/testsupport.h"
#include "tools/dosrun/dosrun.h"

namespace kiltest {

// Directory of the fixture files (tests/kil).
std::string fixtureDir();

// Assembles source with `nasm -f <format>` in dir; returns the path of the
// output file (dir/<name>) and fails the current test when NASM does.
std::string nasm(const testsupport::TempDir& dir, std::string_view name, std::string_view source,
                 std::string_view format = "obj");
// Same for a fixture file; the output is dir/<outName>.
std::string nasmFixture(const testsupport::TempDir& dir, std::string_view fixture, std::string_view outName,
                        std::string_view format = "bin");

// Runs kil in dir with the arguments; KILOBJ and KCLIB are removed from the
// environment unless given in env.
testsupport::RunResult kil(const testsupport::TempDir& dir, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env = {});
testsupport::RunResult klib(const testsupport::TempDir& dir, const std::vector<std::string>& args);
// Writes the object module as t.obj in dir, links it with /b /nologo and the
// extra arguments, and returns t.bin (empty when there is none); fails the
// current test when kil does.
std::string linkToBin(const testsupport::TempDir& dir, const std::string& objectModule,
                      const std::vector<std::string>& extra = {});

// Runs a DOS program file with the fast runner.
dosrun::RunOutcome runFast(const std::string& program, const std::string& stdinData = {});
// Runs it with the fast runner and, when DOSBox is installed, with DOSBox
// too, and checks that both agree; returns the fast runner's outcome.
dosrun::RunOutcome runBoth(const std::string& program);

// Little OMF builder: bytes of a record with its length and checksum.
class Bytes {
 public:
  Bytes() = default;
  Bytes(std::initializer_list<int> b) {
    for (int v : b) s_ += static_cast<char>(v);
  }
  Bytes& b(int v) {
    s_ += static_cast<char>(v);
    return *this;
  }
  Bytes& w(unsigned v) { return b(v & 0xFF).b((v >> 8) & 0xFF); }
  Bytes& d(uint32_t v) { return w(v & 0xFFFF).w(v >> 16); }
  Bytes& name(std::string_view n) {
    b(static_cast<int>(n.size()));
    s_ += n;
    return *this;
  }
  Bytes& raw(std::string_view r) {
    s_ += r;
    return *this;
  }
  Bytes& index(unsigned i) { return i < 0x80 ? b(static_cast<int>(i)) : b(0x80 | (i >> 8)).b(i & 0xFF); }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

std::string record(int type, const Bytes& body);

// A module from records: THEADR is put first, and a MODEND without start
// address last unless the records end with a MODEND.
std::string module(std::string_view name, std::initializer_list<std::string> records);

// Common records.
std::string lnames(std::initializer_list<std::string_view> names);
// SEGDEF 98h: acbp, length, name, class (overlay index 1).
std::string segdef(int acbp, unsigned length, unsigned nameIndex, unsigned classIndex);
std::string grpdef(unsigned nameIndex, std::initializer_list<unsigned> segments);
std::string pubdef(unsigned group, unsigned segment, std::initializer_list<std::pair<std::string_view, unsigned>> names);
std::string extdef(std::initializer_list<std::string_view> names);
std::string ledata(unsigned segment, unsigned offset, std::string_view data);
std::string coment(int cls, std::string_view text);
std::string modendStart(int fixData, unsigned frame, unsigned target, unsigned disp);

// Fixed-width little-endian values from a byte string.
unsigned word(const std::string& s, size_t at);

}  // namespace kiltest

namespace kiltest {

// FIXUP subrecord: M bit, location type, offset in the record, fix-data
// byte, frame datum (-1: none), target datum, displacement (when P is 0).
std::string fixup(bool segmentRelative, int location, unsigned offset, int fixData, int frameDatum, int targetDatum,
                  unsigned displacement = 0);
std::string fixupp(std::initializer_list<std::string> subrecords);

// A complete program in one module: _TEXT (CODE) loads DS with the paragraph
// of _DATA (a relocation), exits with the byte at _DATA:0000 as exit code;
// _DATA holds that byte; STACK is 256 bytes. Start address _TEXT:0000.
std::string exitCodeProgram(int code);

}  // namespace kiltest
