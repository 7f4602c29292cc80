/*
 * Puts a finished file at its destination by a rename where it can, and by copying bytes where it
 * must. placeOutput sorts out what the destination is, then hands over to writeInPlace or
 * replaceFile; copyBeside is the fallback for a rename across file systems. Failures return false,
 * with the reason passed up through `problem`.
 */
#include "kcl/outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kcl {

namespace {

namespace fs = std::filesystem;

std::string lastError() { return std::strerror(errno); }

mode_t currentUmask() {
  // umask can only be read by setting it, so the process-wide mask is 0 until the next call puts
  // it back.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool copyBytes(int from, int to) {
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // write may take less than asked: with n = 5000 and 4096 bytes written, the next round sends
    // the remaining 904.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return false;
      done += w;
    }
  }
}

// Writes the file's bytes into an already open destination.
bool copyInto(const std::string& produced, int to, std::string& problem) {
  int from = ::open(produced.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    problem = produced + ": " + lastError();
    return false;
  }
  bool ok = copyBytes(from, to);
  if (!ok) problem = lastError();
  ::close(from);
  return ok;
}

// A copy of `produced` beside `destination`, under a unique name.
std::string copyBeside(const std::string& produced, const std::string& destination, std::string& problem) {
  // The copy must share the destination's folder, and so its file system, for the later rename to
  // work.
  std::string pattern = destination + ".kcl-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int to = ::mkstemp(name.data());
  if (to < 0) {
    problem = destination + ": " + lastError();
    return {};
  }
  bool ok = copyInto(produced, to, problem) && ::close(to) == 0;
  if (!ok) {
    problem = destination + ": " + problem;
    ::unlink(name.data());
    return {};
  }
  return name.data();
}

bool writeInPlace(const std::string& produced, const std::string& destination, std::string& problem) {
  int to = ::open(destination.c_str(), O_WRONLY | O_CLOEXEC);
  if (to < 0) {
    problem = destination + ": " + lastError();
    return false;
  }
  bool ok = copyInto(produced, to, problem);
  ::close(to);
  if (!ok) problem = destination + ": " + problem;
  return ok;
}

bool replaceFile(const std::string& produced, const std::string& destination, const struct stat* existing,
                 std::string& problem) {
  // rename needs write permission on the folder alone, so without this check a read-only file
  // would be replaced.
  if (existing && ::access(destination.c_str(), W_OK) != 0) {
    problem = destination + ": " + lastError();
    return false;
  }
  // An existing 0100640 gives 0640, a new file under umask 022 gives 0644; it is set before the
  // rename, so the file appears with its final permissions.
  mode_t mode = existing ? existing->st_mode & 07777 : 0666 & ~currentUmask();
  ::chmod(produced.c_str(), mode);
  if (::rename(produced.c_str(), destination.c_str()) == 0) return true;
  if (errno != EXDEV) {
    problem = destination + ": " + lastError();
    return false;
  }
  std::string copy = copyBeside(produced, destination, problem);
  if (copy.empty()) return false;
  ::chmod(copy.c_str(), mode);
  if (::rename(copy.c_str(), destination.c_str()) != 0) {
    problem = destination + ": " + lastError();
    ::unlink(copy.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool placeOutput(const std::string& produced, const std::string& destination, std::string& problem) {
  std::error_code ec;
  std::string target = destination;
  // rename would replace the link itself, so the path behind it becomes the target.
  if (fs::is_symlink(destination, ec)) {
    fs::path resolved = fs::weakly_canonical(destination, ec);
    if (!ec) target = resolved.string();
  }
  struct stat st {};
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    problem = destination + ": is a directory";
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) return writeInPlace(produced, target, problem);
  return replaceFile(produced, target, exists ? &st : nullptr, problem);
}

bool copyToStandardOutput(const std::string& path, std::string& problem) {
  // Pending stdio text must go out first, as the copy writes straight to descriptor 1 and would
  // overtake it.
  std::fflush(stdout);
  int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    problem = path + ": " + lastError();
    return false;
  }
  bool ok = copyBytes(from, 1);
  if (!ok) problem = "standard output: " + lastError();
  ::close(from);
  return ok;
}

// Device and inode numbers together identify a file, so hard links and different spellings of one
// path match.
bool sameExistingFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace kcl
