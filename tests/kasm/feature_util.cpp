/*
 * Wraps snippets in a 16-bit source, assembles them with kasm or NASM and returns hex text, so
 * that a test can compare the two results as strings.
 */
#include "tests/kasm/feature_util.h"

#include <gtest/gtest.h>

namespace kasmtest {

std::string segmentBytes(const std::string& lines, const std::vector<std::string>& options, const std::string& before) {
  Assembly a = assembleSource(before + "c segment use16\nassume cs:c\n" + lines + "c ends\nend\n", options);
  EXPECT_EQ(a.exit, 0) << lines << a.out;
  EXPECT_EQ(a.out, "") << lines;
  return testsupport::hexBytes(a.data[1]);
}

std::string nasmBytes(const std::string& source) {
  // Failures are non-fatal here: when NASM writes no file, the result is an empty string.
  testsupport::TempDir dir;
  dir.write("n.asm", "bits 16\n" + source);
  testsupport::RunResult r = testsupport::run(nasmPath(), {"-f", "bin", "-o", dir.file("n.bin"), dir.file("n.asm")});
  EXPECT_EQ(r.exitCode, 0) << r.err << source;
  return dir.exists("n.bin") ? testsupport::hexBytes(dir.read("n.bin")) : std::string();
}

std::string utf8Listing(const Assembly& a) { return testsupport::fromSjis(a.listing); }

}  // namespace kasmtest
