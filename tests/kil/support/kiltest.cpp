/*
 * Builds object modules byte by byte, runs the assembler, linker and librarian on them in a
 * temporary directory, and runs the linked programs. The record helpers collect a body in Bytes
 * and pass it to record(), which adds type, length and checksum; module() then joins the finished
 * records in the order given. That order matters, because records refer to earlier ones by index
 * and a FIXUPP applies to the LEDATA before it. Helpers that return a value report problems with
 * EXPECT, so the calling test is marked as failed but continues.
 */
#include "tests/kil/support/kiltest.h"

#include <gtest/gtest.h>

namespace kiltest {

std::string fixtureDir() { return testsupport::sourceRoot() + "/tests/kil"; }

std::string nasm(const testsupport::TempDir& dir, std::string_view name, std::string_view source,
                 std::string_view format) {
  std::string src = std::string(name) + ".nasm";
  dir.write(src, source);
  std::string out = dir.file(name);
  auto r = testsupport::run("/usr/bin/nasm", {"-f", std::string(format), "-o", out, dir.file(src)});
  EXPECT_EQ(r.exitCode, 0) << "nasm failed on " << name << ":\n" << r.out << r.err;
  return out;
}

std::string nasmFixture(const testsupport::TempDir& dir, std::string_view fixture, std::string_view outName,
                        std::string_view format) {
  std::string out = dir.file(outName);
  auto r = testsupport::run("/usr/bin/nasm",
                            {"-f", std::string(format), "-o", out, fixtureDir() + "/" + std::string(fixture)});
  EXPECT_EQ(r.exitCode, 0) << "nasm failed on " << fixture << ":\n" << r.out << r.err;
  return out;
}

testsupport::RunResult kil(const testsupport::TempDir& dir, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env) {
  testsupport::RunOptions o;
  o.cwd = dir.path();
  o.env = env;
  for (const char* v : {"KILOBJ", "KCLIB"}) {
    // A value from the developer's shell could change what is linked, so a variable the test does
    // not set is removed.
    if (!env.count(v)) o.unsetEnv.push_back(v);
  }
  // emplace keeps a value already given in env; otherwise the time is fixed, so that runs can be
  // compared byte by byte.
  o.env.emplace("SOURCE_DATE_EPOCH", "1700000000");
  return testsupport::run(testsupport::kilPath(), args, o);
}

testsupport::RunResult klib(const testsupport::TempDir& dir, const std::vector<std::string>& args) {
  testsupport::RunOptions o;
  o.cwd = dir.path();
  return testsupport::run(testsupport::klibPath(), args, o);
}

std::string linkToBin(const testsupport::TempDir& dir, const std::string& objectModule,
                      const std::vector<std::string>& extra) {
  dir.write("t.obj", objectModule);
  std::vector<std::string> args = {"t", "/b", "/nologo"};
  args.insert(args.end(), extra.begin(), extra.end());
  auto r = kil(dir, args);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // After a failed link the caller gets an empty string instead of a read of a file that is not
  // there.
  return dir.exists("t.bin") ? dir.read("t.bin") : std::string();
}

dosrun::RunOutcome runFast(const std::string& program, const std::string& stdinData) {
  dosrun::RunRequest r;
  r.program = program;
  r.stdinData = stdinData;
  return dosrun::runInEmulator(r);
}

dosrun::RunOutcome runBoth(const std::string& program) {
  dosrun::RunOutcome fast = runFast(program);
  EXPECT_TRUE(fast.completed) << fast.error;
  // Without DOSBox the check is reduced to the fast runner completing.
  if (dosrun::dosboxAvailable()) {
    dosrun::RunRequest r;
    r.program = program;
    dosrun::RunOutcome ref = dosrun::runInDosbox(r);
    EXPECT_TRUE(ref.completed) << ref.error;
    EXPECT_EQ(ref.exitCode, fast.exitCode);
    EXPECT_EQ(ref.out, fast.out);
  }
  return fast;
}

std::string record(int type, const Bytes& body) {
  std::string r;
  r += static_cast<char>(type);
  // The length counts the body and the checksum byte, but not the type and the length field
  // itself.
  size_t len = body.str().size() + 1;
  r += static_cast<char>(len & 0xFF);
  r += static_cast<char>(len >> 8);
  r += body.str();
  unsigned sum = 0;
  for (char c : r) sum += static_cast<unsigned char>(c);
  // Makes all bytes of the record add up to 0 modulo 256. For MODEND 8A 02 00 00 the sum is 8Ch
  // and the checksum 74h. The outer mask turns 100h into 0 when the sum is already 0.
  r += static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF);
  return r;
}

std::string module(std::string_view name, std::initializer_list<std::string> records) {
  std::string m = record(0x80, Bytes().name(name));
  bool ended = false;
  for (auto& r : records) {
    m += r;
    // Set anew for each record, so the last one decides. 8Ah and 8Bh are the 16-bit and 32-bit
    // MODEND.
    ended = !r.empty() && (static_cast<unsigned char>(r[0]) == 0x8A || static_cast<unsigned char>(r[0]) == 0x8B);
  }
  if (!ended) m += record(0x8A, Bytes{0x00});
  return m;
}

std::string lnames(std::initializer_list<std::string_view> names) {
  Bytes b;
  // Name indexes count from 1. The tests put an empty name first, so their first real name has
  // index 2.
  for (auto n : names) b.name(n);
  return record(0x96, b);
}

std::string segdef(int acbp, unsigned length, unsigned nameIndex, unsigned classIndex) {
  // The length field has 16 bits, so larger segments need their own record: 98h with length 0 and
  // the B bit for 64 KB, or 99h.
  return record(0x98, Bytes().b(acbp).w(length).index(nameIndex).index(classIndex).index(1));
}

std::string grpdef(unsigned nameIndex, std::initializer_list<unsigned> segments) {
  Bytes b;
  b.index(nameIndex);
  for (unsigned s : segments) b.b(0xFF).index(s);
  return record(0x9A, b);
}

std::string pubdef(unsigned group, unsigned segment, std::initializer_list<std::pair<std::string_view, unsigned>> names) {
  Bytes b;
  b.index(group).index(segment);
  // An absolute public has segment index 0, and the format then expects a frame number before the
  // names.
  if (segment == 0) b.w(0);
  for (auto& [n, off] : names) b.name(n).w(off).index(0);
  return record(0x90, b);
}

std::string extdef(std::initializer_list<std::string_view> names) {
  Bytes b;
  for (auto n : names) b.name(n).b(0);
  return record(0x8C, b);
}

std::string ledata(unsigned segment, unsigned offset, std::string_view data) {
  // raw() keeps zero bytes, but a plain literal passed as data ends at its first one; such data
  // needs a std::string with a length.
  return record(0xA0, Bytes().index(segment).w(offset).raw(data));
}

std::string coment(int cls, std::string_view text) { return record(0x88, Bytes().b(0).b(cls).raw(text)); }

std::string modendStart(int fixData, unsigned frame, unsigned target, unsigned disp) {
  Bytes b;
  // C1h marks a main module with a start address. The frame index is written in each case, so
  // fixData must name a frame method that takes one.
  b.b(0xC1).b(fixData).index(frame).index(target);
  if (!(fixData & 0x04)) b.w(disp);
  return record(0x8A, b);
}

unsigned word(const std::string& s, size_t at) {
  // at() throws when the file is too short, so a truncated output fails the test instead of
  // reading past the end.
  return static_cast<unsigned char>(s.at(at)) | static_cast<unsigned char>(s.at(at + 1)) << 8;
}

}  // namespace kiltest

namespace kiltest {

std::string fixup(bool segmentRelative, int location, unsigned offset, int fixData, int frameDatum, int targetDatum,
                  unsigned displacement) {
  Bytes b;
  // The high bit tells a fixup from a thread. The offset has 10 bits, two here and eight in the
  // next byte, so it must stay below 1024. fixup(true, 2, 1, 0x04, 2, 2) gives C8 01 04 02 02.
  b.b(0x80 | (segmentRelative ? 0x40 : 0) | location << 2 | static_cast<int>((offset >> 8) & 3)).b(offset & 0xFF);
  b.b(fixData);
  if (frameDatum >= 0) b.index(static_cast<unsigned>(frameDatum));
  b.index(static_cast<unsigned>(targetDatum));
  if (!(fixData & 4)) b.w(displacement);
  return b.str();
}

std::string fixupp(std::initializer_list<std::string> subrecords) {
  Bytes b;
  for (auto& s : subrecords) b.raw(s);
  return record(0x9C, b);
}

std::string exitCodeProgram(int code) {
  // mov ax, seg _DATA / mov ds, ax / mov ah, 4Ch / mov al, [0] / int 21h
  const std::string text("\xB8\x00\x00\x8E\xD8\xB4\x4C\xA0\x00\x00\xCD\x21", 12);
  // Both fixups refer to _DATA. The one at 1 stores its paragraph and becomes the relocation
  // entry; the one at 8 stores the offset for mov al and needs none. The exit code is cut to one
  // byte, followed by three zeros to fill the segment.
  return module("exitcode.asm",
                {lnames({"", "_TEXT", "CODE", "_DATA", "DATA", "STACK"}), segdef(0x28, 12, 2, 3), segdef(0x68, 4, 4, 5),
                 segdef(0x74, 0x100, 6, 6), ledata(1, 0, text),
                 fixupp({fixup(true, 2, 1, 0x04, 2, 2), fixup(true, 1, 8, 0x04, 2, 2)}),
                 ledata(2, 0, std::string(1, static_cast<char>(code)) + std::string(3, '\0')),
                 modendStart(0x00, 1, 1, 0)});
}

}  // namespace kiltest
