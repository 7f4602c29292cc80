#pragma once
// Running the tools as child processes: each keeps its own exit status and
// messages (kcc keeps process-wide state and ends the process on a fatal
// message, so it could not be called as a library). Several chains of
// commands run at once (-j); their output is passed on line by line.
#include <signal.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kcl/messages.h"

namespace kcl {

enum class Tool { Compiler, Assembler, Linker };

struct Command {
  Tool tool;
  std::string program;
  std::vector<std::string> args;
  std::string cwd;  // empty: the driver's current directory
  std::vector<std::pair<std::string, std::string>> env;  // set for the child
};

// A command line as a shell would read it (for -v).
std::string describe(const Command& command);

// Commands run one after the other; the chain stops at the first failure.
// `done` runs once the last command has succeeded, and may fail the chain.
struct Chain {
  std::vector<Command> commands;
  std::function<bool()> done;
};

struct RunSettings {
  int jobs = 1;
  bool verbose = false;
  bool warningsAsErrors = false;
  const sigset_t* waitMask = nullptr;  // the signal mask while waiting for children
  MessagePrinter* printer = nullptr;
};

// Runs every chain, at most `jobs` commands at a time; true when all
// succeeded. Interrupted by a termination signal (see scratch.h), it stops
// the children, waits for them and returns false.
bool runChains(std::vector<Chain>& chains, const RunSettings& settings);

}  // namespace kcl
