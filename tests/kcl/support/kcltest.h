#pragma once
// Helpers for the driver's tests: running kcl in a folder, the fixtures, and
// running the programs it links.
#include <string>
#include <vector>

#include "tests/support/testsupport.h"
#include "tools/dosrun/dosrun.h"

namespace kcltest {

std::string kclPath();
std::string dosrunPath();
std::string cmakePath();
std::string buildDir();
// A file of tests/kcl ("runtime/com.asm").
std::string fixture(const std::string& name);
// A file of the example project, examples/project ("main.c").
std::string example(const std::string& name);
// The option that points kcl at the tests' runtime, or nothing when the
// installed runtime is used.
std::vector<std::string> runtimeOptions();

// Runs kcl in `dir` with the runtime options and the arguments; TMPDIR is
// `tmp` when given (to see what is left behind there).
testsupport::RunResult kcl(const std::string& dir, const std::vector<std::string>& args, const std::string& tmp = "");

// Runs a DOS program on the emulator runner.
dosrun::RunOutcome runProgram(const std::string& path);

// The text with every "\r\n" turned into "\n".
std::string unixLines(std::string text);

// The program's path, looked up along PATH (the name itself when not found).
std::string onPath(const std::string& program);

// The names in a folder (none: an empty list).
std::vector<std::string> folderEntries(const std::string& dir);

}  // namespace kcltest
