/*
 * Holds an flock on a file, or on its directory while the file is missing, until the object is
 * destroyed. Each lock won is checked against the path again, because the file may have been
 * replaced or created during the wait.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/path.h"

namespace platform {

namespace {

int lockedDescriptor(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return -1;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

// A rename over the path leaves the descriptor on the old inode, whose lock no longer guards the
// path.
bool sameInode(int fd, const std::string& path) {
  struct stat held, now;
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
         held.st_ino == now.st_ino;
}

}  // namespace

UpdateLock::UpdateLock(std::string_view name) {
  std::string path = toHostPath(name);
  size_t slash = path.rfind('/');
  // The slash is kept, so "/a.klb" gives "/" and not an empty name.
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    int fd = lockedDescriptor(path, O_RDONLY);
    if (fd >= 0) {
      if (sameInode(fd, path)) {
        fd_ = fd;
        return;
      }
      ::close(fd);  // replaced while waiting: lock the new file
      continue;
    }
    if (errno != ENOENT) return;
    fd = lockedDescriptor(dir, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      fd_ = fd;
      return;
    }
    ::close(fd);  // created while waiting: lock the file
  }
}

UpdateLock::~UpdateLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
