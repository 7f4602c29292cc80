#pragma once
// Messages of the linker: the numbered catalogue, its output format, the
// severity effects on the exit code, and the fixed texts.
//
// Every message goes to standard output as
//   <severity word>L.<number> : [<current file> : ]<text>.
// A fatal message (1000-1999) ends the link: report() throws LinkStopped,
// which the entry point catches to run the finish step.
#include <cstdint>
#include <string>
#include <string_view>

namespace kil {

// Thrown to leave the link for the finish step after a fatal message.
struct LinkStopped {};

void report(int number, std::string_view arg1 = {}, std::string_view arg2 = {});
[[noreturn]] void fatal(int number, std::string_view arg1 = {}, std::string_view arg2 = {});

// A module the linker cannot handle: message 1010, then the file position
// and the tag naming what was wrong.
[[noreturn]] void rejectModule(std::string_view tag, uint64_t position);

// The module being read; messages name it. Empty: none.
void setCurrentFile(std::string_view displayName);
const std::string& currentFile();

// Ctrl-Break: when the flag is set, reports the interruption and stops.
void pollBreak();

int exitCode();
bool errorRecorded();
// Options that change the severity effects.
void setExitOptions(bool warningsExit1, bool keepUnresolved);
// Resets the message state (tests run several links in one process).
void resetDiagnostics();
// Marks the run as failed without a message (the usage screen).
void setExitCode(int code);

// A catalogue text with its placeholders filled: {1} the argument in corner
// brackets, {2} in parentheses, {3} between blanks; after the first
// placeholder, arg2 is used.
std::string expandMessage(std::string_view pattern, std::string_view arg1, std::string_view arg2);

// A fixed text of the linker by key (texts.txt), as Shift-JIS bytes.
std::string_view text(std::string_view key);
void print(std::string_view s);
void printLine(std::string_view s);

// Installs the runtime layer's abort handler that reports the linker's own
// numbers (1005, 1006, 1007, 1008, 1026).
void installAbortHandler();

}  // namespace kil
