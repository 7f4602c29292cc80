#pragma once
// The run's private folder and the signals that end a run early.
//
// Every temporary file of a run lives in one fresh folder under $TMPDIR (or
// /tmp), so parallel drivers in one directory never share a file; the folder
// goes on every way out: a normal end, an error, or a termination signal.
// The termination signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) are blocked
// while the driver works and let through only while it waits for its
// children; one that arrives is noted, the children are stopped, the folder
// removed, and the driver then ends by that signal. SIGPIPE is ignored, so
// that a closed output (kcl -E x.c | head) is a write error, cleaned up like
// any other.
#include <signal.h>

#include <optional>
#include <string>

namespace kcl {

// The set of termination signals.
void terminationSignals(sigset_t& set);

// The signals a child starts with at their default action: the termination
// signals and SIGPIPE.
void childDefaultSignals(sigset_t& set);

// True once a termination signal has arrived.
bool interrupted();

class SignalGuard {
 public:
  SignalGuard();
  ~SignalGuard();  // restores the signals; ends the process by the one that came
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  const sigset_t* waitMask() const { return &waitMask_; }

 private:
  sigset_t waitMask_;
  sigset_t previousMask_;
  struct sigaction previous_[4];
  struct sigaction previousPipe_;
};

class ScratchDir {
 public:
  // nullopt (with the reason in `problem`) when no folder can be made.
  static std::optional<ScratchDir> create(std::string& problem);
  ScratchDir(ScratchDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  ScratchDir& operator=(ScratchDir&&) = delete;
  ~ScratchDir();

  const std::string& path() const { return path_; }
  // A folder of its own for the i-th input (created here).
  std::string jobFolder(size_t index) const;

 private:
  explicit ScratchDir(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace kcl
