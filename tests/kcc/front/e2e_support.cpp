/*
 * Runs the compiler's programs for the end-to-end tests and puts their output into a form that is
 * easy to compare. preprocess() writes the source into the test's directory, goes through kcc(),
 * checks the exit status and reads the result back. The directory belongs to the caller and keeps
 * its files between calls.
 */
#include "tests/kcc/front/e2e_support.h"

#include <gtest/gtest.h>

namespace front {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

RunResult kcc(const TempDir& dir, const std::vector<std::string>& args, RunOptions options) {
  if (options.cwd.empty()) options.cwd = dir.path();
  // emplace leaves an existing entry alone, so a test can set its own time; otherwise the date is
  // fixed and expected texts stay valid.
  options.env.emplace("SOURCE_DATE_EPOCH", "1767225600");  // 2026-01-01 00:00:00 UTC
  options.env.emplace("TZ", "UTC");
  return testsupport::run(testsupport::kccPath(), args, options);
}

RunResult tokens(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.cwd = dir.path();
  return testsupport::run(KCC_TOKENS_BIN, args, options);
}

std::string preprocess(const TempDir& dir, const std::string& source, const std::vector<std::string>& extra,
                       int status) {
  dir.write("t.c", source);
  std::vector<std::string> args = {"-fp:t.i", "t.c"};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = kcc(dir, args);
  EXPECT_EQ(r.exitCode, status) << r.out;
  // A readable marker makes the caller's comparison fail with a clear reason.
  if (!dir.exists("t.i")) return "(no output file)";
  std::string out = dir.read("t.i");
  std::string lf;
  for (size_t i = 0; i < out.size(); ++i) {
    // Drops a CR just before an LF; a lone CR stays visible to the test.
    if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
    lf += out[i];
  }
  return lf;
}

std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string message(std::string_view utf8) { return testsupport::sjis(utf8); }

}  // namespace front
