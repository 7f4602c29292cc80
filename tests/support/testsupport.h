#pragma once
// Helpers for end-to-end tests: run a real binary and capture what it does.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Paths of the programs under test and of the source and build trees.
std::string kccPath();
std::string kasmPath();
std::string kilPath();
std::string klibPath();
std::string sourceRoot();
std::string buildRoot();

struct RunOptions {
  std::string cwd;                                   // empty: the current directory
  std::map<std::string, std::string> env;            // set (added to the inherited environment)
  std::vector<std::string> unsetEnv;                 // removed from the environment
  std::optional<std::string> stdinData;              // nullopt: /dev/null
  int timeoutSeconds = 60;                           // the child is killed after this
};

struct RunResult {
  int exitCode = -1;    // exit status, or -1 when killed by a signal
  int signal = 0;       // the signal that ended it, 0 if none
  bool timedOut = false;
  std::string out;      // everything written to standard output
  std::string err;      // everything written to standard error
};

RunResult run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});

// A fresh directory under $TMPDIR (or /tmp), removed with its contents when
// the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  void write(std::string_view name, std::string_view contents) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  std::vector<std::string> list() const;  // sorted file names

 private:
  std::string path_;
};

void writeFile(const std::string& path, std::string_view contents);
std::string readFile(const std::string& path);

// UTF-8 text converted to the Shift-JIS (CP932) bytes the programs print.
std::string sjis(std::string_view utf8);
// CP932 bytes (program output) as UTF-8; bytes that do not decode are kept
// as they are.
std::string fromSjis(std::string_view bytes);

// Bytes as "41 42 0D" for readable failure messages.
std::string hexBytes(std::string_view bytes);

}  // namespace testsupport
