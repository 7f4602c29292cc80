#include "platform/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/path.h"

namespace platform {

namespace {

// Temporaries on disk, removed at exit if their owner did not finish them.
// Never destroyed: the exit handler that reads it may run after the static
// destructors.
std::set<std::string>& pendingTemporaries() {
  static auto* names = new std::set<std::string>;
  return *names;
}

void removePendingTemporaries() {
  for (const std::string& n : pendingTemporaries()) ::unlink(n.c_str());
  pendingTemporaries().clear();
}

void trackTemporary(const std::string& name) {
  static bool hooked = false;
  if (!hooked) {
    std::atexit(removePendingTemporaries);
    hooked = true;
  }
  pendingTemporaries().insert(name);
}

// The file a name leads to: the target of a symbolic link (as far as it
// resolves), else the name itself.
std::string resolvedTarget(const std::string& host) {
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
  char real[PATH_MAX];
  if (::realpath(host.c_str(), real)) return real;
  return host;  // a dangling link: written through, creating its target
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readOnly(const struct stat& st, const std::string& path) {
  // Root may write anything; a file that grants nobody write permission is
  // still refused, as a user of the program expects.
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::move(other.file_)), target_(std::move(other.target_)), temporary_(std::move(other.temporary_)) {
  other.temporary_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    other.temporary_.clear();
  }
  return *this;
}

OutputFile OutputFile::open(std::string_view name) {
  OutputFile out;
  out.target_ = resolvedTarget(toHostPath(name));
  struct stat st;
  bool exists = ::stat(out.target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    File::open(out.target_, OpenMode::Read);  // records the error text
    return OutputFile();
  }
  if (exists && !S_ISREG(st.st_mode)) {
    out.file_ = File::open(out.target_, OpenMode::Create);
    return out;
  }
  if (exists && readOnly(st, out.target_)) {
    // Let the system say why, as an open for writing would.
    out.file_ = File::open(out.target_, OpenMode::ReadWrite);
    if (out.file_.isOpen()) out.file_ = File();
    return OutputFile();
  }
  std::string dir = directoryOf(out.target_);
  std::string prefix = "." + out.target_.substr(dir.size()) + ".";
  out.file_ = File::createUnique(dir, prefix, &out.temporary_);
  if (!out.file_.isOpen()) return OutputFile();
  trackTemporary(out.temporary_);
  if (exists) {
    ::fchmod(out.file_.descriptor(), st.st_mode & 07777);
    if (::fchown(out.file_.descriptor(), st.st_uid, st.st_gid) != 0) {
      // Keeping the owner needs privileges; the file is then the user's.
    }
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(out.file_.descriptor(), 0666 & ~mask);
  }
  return out;
}

bool OutputFile::commit() {
  bool ok = file_.close();
  if (temporary_.empty()) return ok;
  ok = ok && renameFile(temporary_, target_);
  if (!ok) ::unlink(temporary_.c_str());
  pendingTemporaries().erase(temporary_);
  temporary_.clear();
  return ok;
}

void OutputFile::discard() {
  file_.close();
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  pendingTemporaries().erase(temporary_);
  temporary_.clear();
}

bool writeOutputFile(std::string_view name, std::string_view bytes) {
  OutputFile out = OutputFile::open(name);
  if (!out.isOpen()) return false;
  if (!out.file().writeAll(bytes.data(), bytes.size())) return false;
  return out.commit();
}

void removeOutput(std::string_view name) {
  std::string target = resolvedTarget(toHostPath(name));
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(target.c_str());
}

bool sameOutput(std::string_view a, std::string_view b) {
  if (sameFile(a, b)) return true;
  if (fileExists(a) || fileExists(b)) return false;
  // Names of files not written yet: the same absolute path once "." and
  // ".." and doubled separators are taken out.
  auto normal = [](std::string_view name) {
    std::string path = toHostPath(name);
    if (path.empty() || path[0] != '/') path = currentDirectory() + "/" + path;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
      size_t end = path.find('/', at);
      if (end == std::string::npos) end = path.size();
      std::string part = path.substr(at, end - at);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      at = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out;
  };
  return normal(a) == normal(b);
}

}  // namespace platform
