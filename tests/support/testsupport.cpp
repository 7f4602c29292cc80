/*
 * Runs programs for the tests and gives them scratch directories and text conversion. run() starts
 * a child with its own environment, then feeds its input and collects both outputs in one poll
 * loop until both close or the time is up. TempDir owns a directory from constructor to destructor
 * and reads and writes through the free file functions. Most failures of the helpers themselves
 * are thrown as runtime_error, while the child's outcome is returned in RunResult.
 */
#include "tests/support/testsupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace testsupport {

// These paths are fixed by macros at compile time, so a moved tree needs a rebuild.
std::string kccPath() { return KCC_BIN; }
std::string kasmPath() { return KASM_BIN; }
std::string kilPath() { return KIL_BIN; }
std::string klibPath() { return KLIB_BIN; }
std::string sourceRoot() { return SOURCE_ROOT; }
std::string buildRoot() { return BUILD_ROOT; }

namespace {

// Copies the inherited variables that are neither replaced nor unset, then adds the replacements.
// A name that is in both lists therefore ends up set.
std::vector<std::string> buildEnvironment(const RunOptions& o) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    // Leaving the old entry in would give the name twice, and a lookup usually finds the first.
    if (o.env.count(name)) continue;
    if (std::find(o.unsetEnv.begin(), o.unsetEnv.end(), name) != o.unsetEnv.end()) continue;
    env.push_back(entry);
  }
  for (auto& [k, v] : o.env) env.push_back(k + "=" + v);
  return env;
}

// Removes the file or the directory with everything in it (links are
// removed, never followed).
void removeTree(const std::string& path) {
  // The overload with an error code reports failures without throwing, which matters because a
  // destructor calls this.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace

RunResult run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  int outPipe[2], errPipe[2], inPipe[2];
  // With close-on-exec the child keeps only the copies made by dup2. Otherwise it would hold a
  // write end of its own input and never see the end of it.
  if (::pipe2(outPipe, O_CLOEXEC) || ::pipe2(errPipe, O_CLOEXEC) || ::pipe2(inPipe, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  // The argument and environment arrays are built before the fork, so the child makes only system
  // calls. The pointers refer into these strings, which must not change until then.
  std::vector<std::string> env = buildEnvironment(options);
  std::vector<char*> envp, argv;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string prog = program;
  argv.push_back(prog.data());
  std::vector<std::string> argsCopy = args;
  for (auto& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::setpgid(0, 0);  // detach from the terminal's process group: no /dev/tty key waits
    if (options.stdinData) {
      ::dup2(inPipe[0], 0);
    } else {
      // Reading from here ends at once, so a program that asks for input cannot hang.
      int devnull = ::open("/dev/null", O_RDONLY);
      ::dup2(devnull, 0);
    }
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    // Status 127 is what a shell gives for a command it cannot start. _exit skips the parent's
    // exit handlers and unflushed buffers, which the fork copied.
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) _exit(127);
    ::execve(prog.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ::close(inPipe[0]);

  RunResult result;
  std::string input = options.stdinData.value_or("");
  size_t written = 0;
  // Closing the pipe is what tells the child that its input has ended.
  if (!options.stdinData || input.empty()) {
    ::close(inPipe[1]);
    inPipe[1] = -1;
  } else {
    ::fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
  }
  ::signal(SIGPIPE, SIG_IGN);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  // Only the two output pipes keep the loop going; unwritten input does not.
  int openPipes = 2;
  char buf[65536];
  while (openPipes > 0) {
    pollfd fds[3];
    // The list is rebuilt each round because closed pipes, marked -1, drop out.
    int n = 0;
    if (outPipe[0] >= 0) fds[n++] = {outPipe[0], POLLIN, 0};
    if (errPipe[0] >= 0) fds[n++] = {errPipe[0], POLLIN, 0};
    if (inPipe[1] >= 0) fds[n++] = {inPipe[1], POLLOUT, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The negative pid reaches the whole process group, including programs the child started. The
    // second kill covers a child that has not set up its group yet.
    if (left.count() <= 0) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      result.timedOut = true;
      break;
    }
    int r = ::poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (r < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == inPipe[1]) {
        // The pipe does not block, so a large input goes out in pieces. A blocking write could
        // deadlock with a child that is itself waiting for its output to be read.
        ssize_t w = ::write(inPipe[1], input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        // A child that stops reading makes the write fail, as SIGPIPE is ignored; the rest of the
        // input is then dropped.
        if (w < 0 || written == input.size()) {
          ::close(inPipe[1]);
          inPipe[1] = -1;
        }
        continue;
      }
      ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      // 0 means that the last write end is closed, which may be later than the child's own exit if
      // a grandchild holds it.
      if (got <= 0) {
        ::close(fds[i].fd);
        if (fds[i].fd == outPipe[0]) outPipe[0] = -1;
        else errPipe[0] = -1;
        --openPipes;
      } else {
        (fds[i].fd == outPipe[0] ? result.out : result.err).append(buf, static_cast<size_t>(got));
      }
    }
  }
  // After a timeout or a poll error some pipes are still open.
  for (int fd : {outPipe[0], errPipe[0], inPipe[1]}) {
    if (fd >= 0) ::close(fd);
  }
  int status = 0;
  // Collects the child in every case so that no zombie stays, and tries again when a signal
  // interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the six X in place, which is why the name
  // is copied to a writable buffer.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrel-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // Setting the variable to anything, even an empty value, keeps the directories for inspection.
  if (!std::getenv("KESTREL_KEEP_TEST_DIRS")) removeTree(path_);
}

void TempDir::write(std::string_view name, std::string_view contents) const { writeFile(file(name), contents); }

std::string TempDir::read(std::string_view name) const { return readFile(file(name)); }

bool TempDir::exists(std::string_view name) const {
  struct stat st;
  // stat follows links, so a dangling link counts as missing, and a directory counts as existing.
  return ::stat(file(name).c_str(), &st) == 0;
}

std::vector<std::string> TempDir::list() const {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(path_.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  // readdir gives no fixed order; sorting makes results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

void writeFile(const std::string& path, std::string_view contents) {
  std::ofstream f(path, std::ios::binary);
  f.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  // An empty file sets the fail bit of s, but str() still returns the empty text.
  s << f.rdbuf();
  return s.str();
}

std::string sjis(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string in(utf8), out(utf8.size() * 2 + 4, '\0');
  char* ip = in.data();
  size_t il = in.size();
  char* op = out.data();
  size_t ol = out.size();
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("text has no Shift-JIS form: " + in);
  // ol is the room left over, so this cuts the buffer to the bytes written.
  out.resize(out.size() - ol);
  return out;
}

std::string fromSjis(std::string_view bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  // A half-width katakana is one byte in CP932 and three in UTF-8, the largest growth per byte.
  std::string in(bytes), out(bytes.size() * 3 + 4, '\0');
  char* ip = in.data();
  size_t il = in.size();
  char* op = out.data();
  size_t ol = out.size();
  while (il > 0) {
    // On a byte it cannot decode, iconv stops with ip on that byte. It is copied as it is and the
    // conversion resumes behind it.
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
      *op++ = *ip++;
      --il;
      --ol;
    }
  }
  iconv_close(cd);
  out.resize(out.size() - ol);
  return out;
}

std::string hexBytes(std::string_view bytes) {
  std::string s;
  char b[4];
  for (unsigned char c : bytes) {
    // A space, two digits and the closing zero fill the four bytes of b exactly.
    std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", c);
    s += b;
  }
  return s;
}

}  // namespace testsupport
