/*
 * Sends text to stdout through the C library, by length so that no ending NUL is needed, and hands
 * break and environment requests to the platform layer.
 */
#include "rtl/console.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/env.h"

namespace rtl {

void consoleWrite(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void consolePut(char c) { std::fputc(c, stdout); }
void consoleFlush() { std::fflush(stdout); }

void installBreakHandler() { platform::installBreakHandler(); }
bool breakRequested() { return platform::breakRequested(); }

std::optional<std::string> environment(std::string_view name) { return platform::getEnv(name); }

}  // namespace rtl
