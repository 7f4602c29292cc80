#include "rtl/console.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/env.h"
#include "platform/message_output.h"

namespace rtl {

void consoleWrite(std::string_view text) { platform::writeMessage(text); }
void consolePut(char c) { platform::writeMessage(std::string_view(&c, 1)); }
void consoleFlush() {
  std::fflush(stdout);
  std::fflush(stderr);
}
void requestedWrite(std::string_view text) { platform::writeText(stdout, text); }

void installBreakHandler() { platform::installBreakHandler(); }
bool breakRequested() { return platform::breakRequested(); }

std::optional<std::string> environment(std::string_view name) { return platform::getEnv(name); }

}  // namespace rtl
