#pragma once
// Console facilities: the break flag and the single key wait.

namespace platform {

// Installs a SIGINT handler that only sets the break flag.
void installBreakHandler();
bool breakRequested();
// For tests: sets the flag as the handler would.
void raiseBreakFlag();

enum class NoTerminal {
  DontWait,       // without a terminal the wait returns at once
  ReadStdinByte,  // without a terminal one byte is read from standard input
};

// Waits for one key press on the controlling terminal, without echo and
// without waiting for Enter.
void waitForKey(NoTerminal fallback);

}  // namespace platform
