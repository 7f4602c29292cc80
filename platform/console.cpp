#include "platform/console.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

namespace {
volatile std::sig_atomic_t breakFlag = 0;

void onInterrupt(int) { breakFlag = 1; }
}  // namespace

void installBreakHandler() {
  struct sigaction sa{};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
}

bool breakRequested() { return breakFlag != 0; }

void raiseBreakFlag() { breakFlag = 1; }

void waitForKey(NoTerminal fallback) {
  int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  // A process outside the terminal's foreground group would be stopped by
  // SIGTTIN/SIGTTOU when it touched the terminal: it has no terminal to use.
  if (fd >= 0 && (!::isatty(fd) || ::tcgetpgrp(fd) != ::getpgrp())) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    if (fallback == NoTerminal::ReadStdinByte) {
      char c;
      while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
      }
    }
    return;
  }
  struct termios saved;
  if (::tcgetattr(fd, &saved) == 0) {
    struct termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &raw);
    char c;
    (void)::read(fd, &c, 1);
    ::tcsetattr(fd, TCSANOW, &saved);
  }
  ::close(fd);
}

}  // namespace platform
