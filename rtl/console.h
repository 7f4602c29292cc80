#pragma once
// Console output, the console-break flag and environment lookup.
//
// Console output goes to the message stream (standard output, or standard
// error with KESTREL_MESSAGES=stderr; see platform/message_output.h) through
// the C library's buffer; consoleFlush() is called by the programs before
// they wait for a key or exit abnormally. Output the user asked for (help)
// goes to standard output with requestedWrite.
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

void consoleWrite(std::string_view text);
void consolePut(char c);
void consoleFlush();
void requestedWrite(std::string_view text);

// The break handler (Ctrl-C) only sets a flag; the programs poll it.
void installBreakHandler();
bool breakRequested();

std::optional<std::string> environment(std::string_view name);

}  // namespace rtl
