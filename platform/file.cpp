/*
 * Wraps POSIX descriptors in a move-only owner and adds helpers that work on file names. Names
 * pass through toHostPath on their way to the system. Failures recorded by remember, or stored
 * directly, stay in a per-thread errno copy that lastErrorText turns into text. A success does not
 * clear that copy, so read it only right after a failure.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/path.h"

namespace platform {

namespace {
thread_local int lastErrno = 0;

// Wrap the system call itself: errno is then saved before temporary strings are destroyed or
// another call can change it.
int remember(int result) {
  if (result < 0) lastErrno = errno;
  return result;
}
}  // namespace

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

// The source gives up its descriptor, or both destructors would close the same number.
File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, and an error from that close is not reported.
    // Call close() beforehand when it matters.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

File File::open(std::string_view name, OpenMode mode) {
  std::string host = toHostPath(name);
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    // An existing file loses its contents at open, before anything is written.
    case OpenMode::Create: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::CreateRW: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  // A directory opens read-only on Linux; the fstat below refuses it, and the
  // write modes fail on it with EISDIR by themselves.
  int fd = remember(::open(host.c_str(), flags, 0666));
  if (fd < 0) return File();
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    // Set by hand, because fstat succeeded and left no error to record.
    lastErrno = EISDIR;
    return File();
  }
  return File(fd);
}

// The file stays on disk when the File is destroyed; the caller removes or renames it, using
// createdName.
File File::createUnique(std::string_view dir, std::string_view prefix, std::string* createdName) {
  std::string pattern = dir.empty() ? std::string() : withTrailingSeparator(toHostPath(dir));
  pattern += prefix;
  pattern += "XXXXXX";
  // mkostemp replaces the X characters in place, so it needs a writable, terminated buffer.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = remember(::mkostemp(buf.data(), O_CLOEXEC));
  if (fd < 0) return File();
  if (createdName) *createdName = buf.data();
  return File(fd);
}

long long File::read(void* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::read(fd_, static_cast<char*>(data) + done, n - done);
    if (got < 0) {
      // A signal before any byte moved is no failure; the same remainder is requested again.
      if (errno == EINTR) continue;
      lastErrno = errno;
      return -1;
    }
    // End of file gives a short count: asking for 100 bytes with 40 left returns 40, and the next
    // call returns 0.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long long>(done);
}

long long File::write(const void* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t put = ::write(fd_, static_cast<const char*>(data) + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      lastErrno = errno;
      // Earlier parts of the request may already be in the file.
      return -1;
    }
    done += static_cast<size_t>(put);
  }
  return static_cast<long long>(done);
}

// lseek returns the new offset, which is reduced to 0 or -1 for remember.
bool File::seek(int64_t position) { return remember(::lseek(fd_, position, SEEK_SET) < 0 ? -1 : 0) == 0; }

int64_t File::tell() const { return ::lseek(fd_, 0, SEEK_CUR); }

int64_t File::size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool File::truncate(int64_t length) { return remember(::ftruncate(fd_, length)) == 0; }

bool File::close() {
  if (fd_ < 0) return true;
  int r = remember(::close(fd_));
  // Cleared even after an error: Linux has already released the number, and a second close could
  // hit a file opened since.
  fd_ = -1;
  return r == 0;
}

std::string lastErrorText() { return std::strerror(lastErrno); }

bool removeFile(std::string_view name) { return remember(::unlink(toHostPath(name).c_str())) == 0; }

bool renameFile(std::string_view from, std::string_view to) {
  // An existing target is replaced in one step, so readers see either the old file or the new one.
  // Both names must be on the same file system.
  return remember(::rename(toHostPath(from).c_str(), toHostPath(to).c_str())) == 0;
}

bool fileExists(std::string_view name) {
  struct stat st;
  return ::stat(toHostPath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isDirectory(std::string_view name) {
  struct stat st;
  return ::stat(toHostPath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<FileIdentity> identityOf(std::string_view name) {
  struct stat st;
  if (::stat(toHostPath(name).c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool sameFile(std::string_view a, std::string_view b) {
  auto ia = identityOf(a);
  auto ib = identityOf(b);
  // Two missing files are not the same file; links to one file are.
  return ia && ib && *ia == *ib;
}

std::optional<std::string> readWholeFile(std::string_view name) {
  File f = File::open(name, OpenMode::Read);
  if (!f.isOpen()) return std::nullopt;
  std::string data;
  char buf[65536];
  for (;;) {
    long long got = f.read(buf, sizeof buf);
    // A failure midway discards what was read, so no partial content is returned.
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    data.append(buf, static_cast<size_t>(got));
  }
  return data;
}

std::string currentDirectory() {
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    // ERANGE means the path did not fit; the buffer grows from 4096 to 8192 and so on.
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

}  // namespace platform
