#pragma once
// An advisory lock (flock) for the read-modify-write update of one file, so
// that parallel runs (make -j rules adding to one library) update it one
// after the other instead of losing each other's changes.
#include <string_view>

namespace platform {

class UpdateLock {
 public:
  // Waits for the exclusive lock on name. The lock is on the file itself;
  // when another run replaced the file (a rename over it) while this one
  // waited, the new file is locked instead. While the file does not exist
  // the lock is on its directory, so that two runs creating it do not race.
  // A name that cannot be opened at all is left unlocked (the update then
  // reports the error it meets).
  explicit UpdateLock(std::string_view name);
  ~UpdateLock();
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
