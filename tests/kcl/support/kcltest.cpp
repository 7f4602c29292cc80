/*
 * Gives the driver's tests their tool paths, taken from macros set when the tests are built, and
 * one way to run things. kcl() puts runtimeOptions() before the caller's arguments and starts the
 * driver in the given folder. A program linked there goes to runProgram(), and its output through
 * unixLines() before it is compared. Nothing is kept here between calls.
 */
#include "tests/kcl/support/kcltest.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace kcltest {

std::string kclPath() { return KCL_BIN; }
std::string dosrunPath() { return DOSRUN_BIN; }
std::string cmakePath() { return CMAKE_BIN; }
std::string buildDir() { return KCL_BUILD_DIR; }
std::string fixture(const std::string& name) { return std::string(KCL_FIXTURES) + "/" + name; }
std::string example(const std::string& name) { return testsupport::sourceRoot() + "/examples/project/" + name; }

std::vector<std::string> runtimeOptions() {
  std::string root = KCL_TEST_ROOT;
  if (root.empty()) return {};
  return {"--runtime-root=" + root};
}

testsupport::RunResult kcl(const std::string& dir, const std::vector<std::string>& args, const std::string& tmp) {
  std::vector<std::string> all = runtimeOptions();
  all.insert(all.end(), args.begin(), args.end());
  testsupport::RunOptions options;
  options.cwd = dir;
  if (!tmp.empty()) options.env["TMPDIR"] = tmp;
  return testsupport::run(kclPath(), all, options);
}

dosrun::RunOutcome runProgram(const std::string& path) {
  dosrun::RunRequest request;
  request.program = path;
  return dosrun::runInEmulator(request);
}

std::string unixLines(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a \r only when \n follows: "a\r\nb" becomes "a\nb", while a lone or final \r stays.
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  }
  return out;
}

std::string onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    // Without another colon find gives npos, which min cuts to the end of the text; start then
    // passes the end and the loop stops.
    size_t end = std::min(dirs.find(':', start), dirs.size());
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    // An empty entry is skipped, as it would otherwise be searched as the root folder.
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return program;
}

std::vector<std::string> folderEntries(const std::string& dir) {
  std::vector<std::string> names;
  // With an error code the iterator does not throw for a missing folder but starts at its end.
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kcltest
