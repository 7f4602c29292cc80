#pragma once
// The compiler's entry: the whole run of kcc for one command line. Returns
// the exit status (128 clean, 129 warnings, 130 errors, 0 after the keyword
// list); a fatal message ends the process with status 2 from wherever it is
// reported.
//
// Library: kcc_driver.

namespace kcc {

struct PipelineHooks;

int runCompiler(int argc, char** argv);
// The same run, with hooks into compile mode (test programs use them).
int runCompiler(int argc, char** argv, const PipelineHooks& hooks);

// The start-up alone: registers the exit clean-up, reads the arguments into
// the option record (reporting bad options and a missing source file), and
// creates the keyword table and the predefined macros. After it the source
// can be opened through a Preprocessor. (runCompiler begins with it.)
void startUp(int argc, char** argv);

// The exit status from the diagnostics counts: 130 errors, 129 warnings,
// else 128.
int exitStatus();

}  // namespace kcc
