#include "tests/kasm/feature_util.h"

#include <gtest/gtest.h>

namespace kasmtest {

Assembly assembleSource(const std::string& src, const std::vector<std::string>& options) {
  testsupport::TempDir dir;
  dir.write("t.asm", src);
  std::vector<std::string> args{"t.asm", "/s"};
  args.insert(args.end(), options.begin(), options.end());
  testsupport::RunOptions o;
  o.env = {{"SOURCE_DATE_EPOCH", "0"}, {"TZ", "UTC"}};
  testsupport::RunResult r = runKasm(dir, args, o);
  Assembly a;
  a.exit = r.exitCode;
  a.out = utf8(r.out);
  if (dir.exists("t.obj")) a.object = dir.read("t.obj");
  if (dir.exists("t.lst")) a.listing = dir.read("t.lst");
  a.data = segmentData(a.object);
  if (!a.object.empty())
    for (const std::string& e : omf::validate(a.object)) ADD_FAILURE() << e << "\n" << src;
  return a;
}

std::string segmentBytes(const std::string& lines, const std::vector<std::string>& options, const std::string& before) {
  Assembly a = assembleSource(before + "c segment use16\nassume cs:c\n" + lines + "c ends\nend\n", options);
  EXPECT_EQ(a.exit, 0) << lines << a.out;
  EXPECT_EQ(a.out, "") << lines;
  return testsupport::hexBytes(a.data[1]);
}

std::string nasmBytes(const std::string& source) {
  testsupport::TempDir dir;
  dir.write("n.asm", "bits 16\n" + source);
  testsupport::RunResult r = testsupport::run(nasmPath(), {"-f", "bin", "-o", dir.file("n.bin"), dir.file("n.asm")});
  EXPECT_EQ(r.exitCode, 0) << r.err << source;
  return dir.exists("n.bin") ? testsupport::hexBytes(dir.read("n.bin")) : std::string();
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::string utf8Listing(const Assembly& a) { return utf8(a.listing); }

}  // namespace kasmtest
