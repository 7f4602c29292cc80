/*
 * Runs chains of child processes side by side from a single polling loop. The Scheduler fills free
 * slots with the first commands of waiting chains, polls the children's pipes and feeds what it
 * reads to a LineCollector per child. End of output leads to the exit status, and from there to
 * the chain's next command or its `done`. A failed command ends its own chain while the others go
 * on; a termination signal stops them all.
 */
#include "kcl/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "kcl/scratch.h"

extern char** environ;

namespace kcl {

namespace {

std::string_view toolName(Tool tool) {
  switch (tool) {
    case Tool::Compiler: return "kcc";
    case Tool::Assembler: return "kasm";
    default: return "kil";
  }
}

// kcc ends a clean run with 128 and one with warnings with 129; kasm and kil
// with 0 (1 for warnings when asked with /r, which -Werror does).
bool succeeded(Tool tool, int status, bool warningsAsErrors) {
  if (tool == Tool::Compiler) return status == 128 || (status == 129 && !warningsAsErrors);
  return status == 0;
}

// A word of letters, digits and the listed marks stays bare; an empty one becomes '' so that it is
// not lost. An inner quote closes, escapes and reopens: it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
  bool plain = !word.empty();
  for (char c : word) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-_./:=,+@%", c))) plain = false;
  }
  if (plain) return word;
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::vector<std::string> childEnvironment(const Command& command) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view entry = *e;
    std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (auto& [key, value] : command.env) replaced = replaced || key == name;
    if (!replaced) env.emplace_back(entry);
  }
  for (auto& [key, value] : command.env) env.push_back(key + "=" + value);
  return env;
}

struct Child {
  pid_t pid = -1;
  int output = -1;  // read end of the pipe that has both stdout and stderr
};

// Starts the command with standard input from /dev/null and standard output
// and error on one pipe; the termination signals and SIGPIPE are back to
// their defaults and unblocked in the child.
std::optional<Child> spawn(const Command& command, std::string& problem) {
  int fds[2];
  // Close-on-exec keeps this pipe out of the other children, where a stray write end would hold
  // back end of file. dup2 clears the flag on the copies at 1 and 2, and the parent closes its own
  // write end after the spawn.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  if (!command.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, command.cwd.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  childDefaultSignals(defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> words = {command.program};
  words.insert(words.end(), command.args.begin(), command.args.end());
  // These pointers lead into the strings of `words`, which must not grow from here on and must
  // live until posix_spawn returns; the same holds for envp and `env`.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = childEnvironment(command);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  int rc = posix_spawn(&pid, command.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    problem = std::strerror(rc);
    return std::nullopt;
  }
  return Child{pid, fds[0]};
}

struct Running {
  size_t chain;
  size_t step;
  Child child;
  LineCollector lines;
};

class Scheduler {
 public:
  Scheduler(std::vector<Chain>& chains, const RunSettings& settings) : chains_(chains), settings_(settings) {}

  bool run() {
    while (true) {
      // A chain's next step takes the slot its previous step left, so running_ stays within
      // `jobs`. Each chain needs at least one command, since step 0 is started without a check.
      while (!interrupted() && running_.size() < static_cast<size_t>(settings_.jobs) && next_ < chains_.size()) {
        start(next_++, 0);
      }
      if (running_.empty()) break;
      if (!waitForOutput()) stopAll();
    }
    return allSucceeded_ && !interrupted();
  }

 private:
  void start(size_t chain, size_t step) {
    const Command& command = chains_[chain].commands[step];
    if (settings_.verbose) reportNote(describe(command));
    std::string problem;
    std::optional<Child> child = spawn(command, problem);
    if (!child) {
      reportError("cannot run " + command.program + ": " + problem);
      allSucceeded_ = false;
      return;
    }
    running_.push_back(Running{chain, step, *child, {}});
  }

  // One round of waiting; false when a termination signal came.
  bool waitForOutput() {
    std::vector<pollfd> fds;
    for (Running& r : running_) fds.push_back({r.child.output, POLLIN, 0});
    // ppoll changes the mask and waits as one step, so a blocked signal that came after the
    // interrupted() test is still pending and ends the wait instead of being missed.
    int n = ::ppoll(fds.data(), fds.size(), nullptr, settings_.waitMask);
    if (n < 0) return errno == EINTR && !interrupted();
    // Runs backwards because finish erases entry i and may append a new one; the entries below i
    // keep their places, so fds and running_ still match.
    for (size_t i = fds.size(); i-- > 0;) {
      if (fds[i].revents) readFrom(i);
    }
    return true;
  }

  // Reads once per round, so a child with much output does not hold up the others. End of file or
  // a read error leads to finish.
  void readFrom(size_t index) {
    char buffer[4096];
    ssize_t n = ::read(running_[index].child.output, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return;
    if (n > 0) {
      running_[index].lines.add(std::string_view(buffer, static_cast<size_t>(n)), *settings_.printer);
      return;
    }
    finish(index);
  }

  // The child closed its output: collect its status and go on with its chain.
  void finish(size_t index) {
    // Moved out before the erase, since start may later grow running_ and invalidate references
    // into it.
    Running r = std::move(running_[index]);
    running_.erase(running_.begin() + static_cast<long>(index));
    r.lines.finish(*settings_.printer);
    ::close(r.child.output);
    int status = 0;
    while (::waitpid(r.child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    Chain& chain = chains_[r.chain];
    const Command& command = chain.commands[r.step];
    // With two commands, success at step 0 starts step 1 (0 + 1 < 2); success at step 1 goes on to
    // `done`.
    if (!judge(command, status)) {
      allSucceeded_ = false;
    } else if (r.step + 1 < chain.commands.size()) {
      if (!interrupted()) start(r.chain, r.step + 1);
    } else if (chain.done && !chain.done()) {
      allSucceeded_ = false;
    }
  }

  bool judge(const Command& command, int status) {
    if (WIFSIGNALED(status)) {
      // After an interrupt the child's death is expected, so it goes unreported but still counts
      // as a failure.
      if (!interrupted()) {
        reportError(std::string(toolName(command.tool)) + " was ended by signal " + std::to_string(WTERMSIG(status)) +
                    " (" + strsignal(WTERMSIG(status)) + ")");
      }
      return false;
    }
    return succeeded(command.tool, WEXITSTATUS(status), settings_.warningsAsErrors);
  }

  // Stops every child after a termination signal and waits for them.
  void stopAll() {
    allSucceeded_ = false;
    // Every child is signalled before the first wait, so they shut down together. Each pipe is
    // closed before its wait, or a child blocked on a full pipe could keep waitpid from returning.
    for (Running& r : running_) ::kill(r.child.pid, SIGTERM);
    for (Running& r : running_) {
      ::close(r.child.output);
      while (::waitpid(r.child.pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    running_.clear();
  }

  std::vector<Chain>& chains_;
  const RunSettings& settings_;
  std::vector<Running> running_;
  size_t next_ = 0;
  bool allSucceeded_ = true;
};

}  // namespace

std::string describe(const Command& command) {
  std::string text;
  if (!command.cwd.empty()) text += "cd " + quoted(command.cwd) + " && ";
  // Only the value is quoted, because a shell does not take a quoted name as an assignment.
  for (auto& [key, value] : command.env) text += key + "=" + quoted(value) + " ";
  text += quoted(command.program);
  for (const std::string& a : command.args) text += " " + quoted(a);
  return text;
}

bool runChains(std::vector<Chain>& chains, const RunSettings& settings) {
  return Scheduler(chains, settings).run();
}

}  // namespace kcl
