#pragma once
// Helpers shared by the fuzz targets.
//
// kcc and kasm end a run through exit() from wherever a fatal message is
// reported and keep process-wide state, so each input runs in a forked
// child. The coverage counters that libFuzzer reads are remapped as shared
// memory at start-up, so what the child covers still guides the fuzzer (the
// comparison traces of the child are lost). A child that dies of a signal,
// trips a sanitizer or runs out of time makes the target trap, and libFuzzer
// saves the input.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzz {

// Creates a private scratch directory under /tmp and makes it current;
// standard output goes to /dev/null unless FUZZ_VERBOSE is set.
void enterScratchDirectory(const char* prefix);

// Remaps the coverage counter pages as memory shared with child processes.
void shareCoverageWithChildren();

// Runs body in a child process with a time limit of seconds; traps when the
// child did not end by exit() or a return from body (its status then ends
// the child).
void runInChild(const std::function<int()>& body, unsigned seconds = 20);

// Writes bytes to name, replacing it.
void writeFile(const std::string& name, const uint8_t* data, size_t size);

}  // namespace fuzz
