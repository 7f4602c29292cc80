/*
 * Runs kasm on generated sources and picks its object modules apart for the tests. A source goes
 * to t.asm in a temporary directory, runKasm starts the assembler there, and t.obj and t.lst are
 * read back if they were written. The OMF readers then turn the module text into records, segment
 * bytes or a COM image, and linkAndRun takes objects on through the linker and the emulators.
 * Problems with the module or the program are reported as gtest failures, so these helpers belong
 * inside a running test.
 */
#include "tests/kasm/kasm_test_util.h"

#include <unistd.h>

#include <cstdlib>

#include <sstream>

#include <gtest/gtest.h>

#include "tools/dosrun/dosrun.h"

namespace kasmtest {

namespace {

// The arguments that assemble t.asm without the banner, and the options.
std::vector<std::string> sourceArgs(const std::vector<std::string>& options) {
  // The source name is fixed, so callers must have written t.asm before the run. The caller's
  // options follow /s in their given order.
  std::vector<std::string> args{"t.asm", "/s"};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

}  // namespace

testsupport::RunResult runKasm(const testsupport::TempDir& dir, const std::vector<std::string>& args,
                               const testsupport::RunOptions& extra) {
  testsupport::RunOptions o = extra;
  // Set on a copy after the extra options, so dir wins over any cwd the caller put in them.
  o.cwd = dir.path();
  return testsupport::run(testsupport::kasmPath(), args, o);
}

std::string assemble(const testsupport::TempDir& dir, const std::string& src, const std::vector<std::string>& options,
                     testsupport::RunResult* result) {
  dir.write("t.asm", src);
  testsupport::RunResult r = runKasm(dir, sourceArgs(options));
  // Stored before the test for t.obj, so a caller still gets the exit code and messages of a run
  // that wrote no object.
  if (result) *result = r;
  if (!dir.exists("t.obj")) return std::string();
  std::string obj = dir.read("t.obj");
  // Tests may assemble many sources in one directory. A leftover object would otherwise be
  // returned for a later run that wrote none.
  std::remove(dir.file("t.obj").c_str());
  return obj;
}

Assembly assembleSource(const std::string& src, const std::vector<std::string>& options) {
  testsupport::TempDir dir;
  dir.write("t.asm", src);
  testsupport::RunOptions o;
  // With the clock and time zone fixed, the date in the listing heading is the same on every run
  // and can be compared as exact text.
  o.env = {{"SOURCE_DATE_EPOCH", "0"}, {"TZ", "UTC"}};
  testsupport::RunResult r = runKasm(dir, sourceArgs(options), o);
  Assembly a;
  a.exit = r.exitCode;
  a.out = testsupport::fromSjis(r.out);
  if (dir.exists("t.obj")) a.object = dir.read("t.obj");
  if (dir.exists("t.lst")) a.listing = dir.read("t.lst");
  a.data = segmentData(a.object);
  if (!a.object.empty())
    for (const std::string& e : omf::validate(a.object)) ADD_FAILURE() << e << "\n" << src;
  return a;
}

void linkAndRun(const testsupport::TempDir& dir, const std::vector<std::string>& objects,
                const std::vector<std::string>& linkOptions, const std::string& output,
                const std::string& expectedOut, int exitCode, const std::string& stdinData) {
  std::vector<std::string> args = objects;
  args.push_back("/nologo");
  args.insert(args.end(), linkOptions.begin(), linkOptions.end());
  testsupport::RunOptions o;
  o.cwd = dir.path();
  testsupport::RunResult link = testsupport::run(testsupport::kilPath(), args, o);
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for fatal
  // failures.
  ASSERT_EQ(link.exitCode, 0) << testsupport::fromSjis(link.out);
  dosrun::RunRequest req;
  req.program = dir.file(output);
  req.stdinData = stdinData;
  dosrun::RunOutcome emu = dosrun::runInEmulator(req);
  ASSERT_TRUE(emu.completed) << emu.error;
  EXPECT_EQ(emu.out, expectedOut);
  EXPECT_EQ(emu.exitCode, exitCode);
  if (dosrun::dosboxAvailable()) {
    dosrun::RunOutcome box = dosrun::runInDosbox(req);
    ASSERT_TRUE(box.completed) << box.error;
    EXPECT_EQ(box.out, expectedOut);
    EXPECT_EQ(box.exitCode, exitCode);
  }
}

std::string fixture(const std::string& name) {
  return testsupport::readFile(testsupport::sourceRoot() + "/tests/kasm/fixtures/" + name);
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping matches count: "aa" occurs
  // twice in "aaa".
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::vector<omf::Record> records(const std::string& object) {
  std::vector<std::string> errors;
  return omf::splitRecords(object, errors);
}

std::map<unsigned, std::string> segmentData(const std::string& object) {
  std::map<unsigned, std::string> out;
  for (const omf::Record& r : records(object)) {
    if (r.type < 0xA0 || r.type > 0xA3) continue;
    const std::vector<uint8_t>& b = r.body;
    size_t p = 0;
    unsigned seg = b[p++];
    // An index above 7Fh takes two bytes, the first with its top bit set: 81 02 gives 102h.
    if (seg & 0x80) seg = ((seg & 0x7F) << 8) | b[p++];
    bool wide = r.type & 1;
    uint32_t off = b[p] | (b[p + 1] << 8);
    p += 2;
    if (wide) {
      off |= static_cast<uint32_t>(b[p] | (b[p + 1] << 8)) << 16;
      p += 2;
    }
    std::string data;
    if (r.type >= 0xA2) omf::expandIterated(b.data() + p, b.size() - p, wide, data);
    else data.assign(b.begin() + static_cast<long>(p), b.end());
    std::string& s = out[seg];
    // Records may leave gaps or come out of order. The string grows with zero bytes up to the end
    // of this record, and a later record overwrites an earlier one where they overlap.
    if (s.size() < off + data.size()) s.resize(off + data.size(), '\0');
    s.replace(off, data.size(), data);
  }
  return out;
}

std::string comImage(const std::string& object) {
  std::string image(0x10000, '\0');
  size_t end = 0;
  uint32_t dataOffset = 0;
  for (const omf::Record& r : records(object)) {
    const auto& b = r.body;
    if (r.type == 0xA0) {
      dataOffset = b[1] | (b[2] << 8);
      image.replace(dataOffset, b.size() - 3, std::string(b.begin() + 3, b.end()));
      end = std::max<size_t>(end, dataOffset + b.size() - 3);
    } else if (r.type == 0x9C) {
      for (size_t i = 0; i < b.size();) {
        // The low two bits of the first byte and the whole second byte give the offset within the
        // data record; the other six bits tell the kind. C4 05 is a 16-bit offset fixup at byte 5.
        unsigned loc = b[i] & 0xFC;
        unsigned off = ((b[i] & 3) << 8) | b[i + 1];
        unsigned fd = b[i + 2];
        unsigned disp = 0;
        // Skips two location bytes, the fixup data byte and one byte each for frame and target,
        // which holds for small indexes given explicitly.
        i += 5;
        if (!(fd & 4)) {
          disp = b[i] | (b[i + 1] << 8);
          i += 2;
        }
        // Fixup offsets count from the start of the latest LEDATA record, so records must be
        // handled in file order.
        size_t at = dataOffset + off;
        if (loc == 0xC4) {
          image[at] = static_cast<char>(disp & 0xFF);
          image[at + 1] = static_cast<char>(disp >> 8);
        } else if (loc == 0xC0) {
          image[at] = static_cast<char>(disp & 0xFF);
        } else {
          ADD_FAILURE() << "unexpected fixup location " << loc;
        }
      }
    }
  }
  return end > 0x100 ? image.substr(0x100, end - 0x100) : std::string();
}

std::string nasmPath() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t s = 0;
  while (s <= dirs.size()) {
    size_t e = dirs.find(':', s);
    if (e == std::string::npos) e = dirs.size();
    std::string candidate = dirs.substr(s, e - s) + "/nasm";
    // An empty PATH entry has e equal to s and is passed over, so "/nasm" in the root is not tried
    // for it.
    if (e > s && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    s = e + 1;
  }
  return "/usr/bin/nasm";
}

std::string bytes(const std::string& hex) {
  std::istringstream in(hex);
  std::string out, tok;
  while (in >> tok) out.push_back(static_cast<char>(std::stoul(tok, nullptr, 16)));
  return out;
}


}  // namespace kasmtest
