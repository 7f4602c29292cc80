#pragma once
// The one reporting routine of the assembler and the end of the run.
#include <string>
#include <string_view>

namespace kasm {

// Reports a diagnostic. code = pass class * 10000 + message number (for
// example 32000: an error reported from pass 0 on, 23001: a warning of the
// second pass only). The argument replaces the message's %s; without one the
// current token is shown.
void report(int code, std::string_view argument);
void report(int code);
// The argument forms: a decimal number, a hexadecimal number with "h".
std::string decArg(long v);
std::string hexArg(long v);

// Sets the token shown when a report has no argument.
void setCurrentToken(std::string_view text, bool lineEnd);

// Ends the run: closes and removes files as the outcome requires, exits.
[[noreturn]] void finishRun();

// Prints the banner once (not with /s).
void printBanner();

// The text of message n in Shift-JIS, or nullptr when it has none.
const char* messageText(int number);

// A console text by its name in the texts table.
const char* uiText(std::string_view name);

// Writes text to the console and, with /e, the error file (line ends "\n" on
// the console, "\r\n" in the file).
void consoleAndErrorFile(std::string_view text);

}  // namespace kasm
