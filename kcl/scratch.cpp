/*
 * Notes termination signals in a flag and ties the run's temporary folder to the lifetime of its
 * owner. A SignalGuard must be built before the ScratchDir, and so destroyed after it, because its
 * destructor may end the process by the noted signal and no later cleanup would run.
 */
#include "kcl/scratch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kcl {

namespace {

constexpr int kSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t caughtSignal = 0;

void note(int signal) {
  // The first signal wins, since it decides how the process ends.
  if (caughtSignal == 0) caughtSignal = signal;
}

}  // namespace

void terminationSignals(sigset_t& set) {
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
}

void childDefaultSignals(sigset_t& set) {
  terminationSignals(set);
  sigaddset(&set, SIGPIPE);
}

bool interrupted() { return caughtSignal != 0; }

SignalGuard::SignalGuard() {
  sigset_t blocked;
  // Blocked before the handlers go in; waitMask_ then opens these four again, even if they were
  // blocked on entry.
  terminationSignals(blocked);
  ::sigprocmask(SIG_BLOCK, &blocked, &previousMask_);
  waitMask_ = previousMask_;
  for (int s : kSignals) sigdelset(&waitMask_, s);
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 4; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previousPipe_);
}

SignalGuard::~SignalGuard() {
  for (int i = 0; i < 4; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  ::sigaction(SIGPIPE, &previousPipe_, nullptr);
  // The default action and an open mask are both needed, or raise would not end the process here.
  if (caughtSignal != 0) {
    ::signal(caughtSignal, SIG_DFL);
    ::sigprocmask(SIG_SETMASK, &waitMask_, nullptr);
    ::raise(caughtSignal);
  }
  ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

std::optional<ScratchDir> ScratchDir::create(std::string& problem) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp && std::strchr(tmp, ';') == nullptr ? tmp : "/tmp";
  std::string pattern = base + "/kcl-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    problem = "cannot create a temporary folder in " + base + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::error_code ec;
  // An absolute path stays valid for children started in another folder.
  std::string path = std::filesystem::canonical(name.data(), ec).string();
  return ScratchDir(ec ? std::string(name.data()) : path);
}

ScratchDir::~ScratchDir() {
  // A moved-from object has an empty path and must not delete the new owner's folder.
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::jobFolder(size_t index) const {
  std::string folder = path_ + "/" + std::to_string(index);
  ::mkdir(folder.c_str(), 0700);
  return folder;
}

}  // namespace kcl
