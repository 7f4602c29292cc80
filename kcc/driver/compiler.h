#pragma once
// The compiler's entry: the whole run of kcc for one command line. Returns
// the exit status (128 clean, 129 warnings, 130 errors, 0 after the keyword
// list); a fatal message ends the process with status 2 from wherever it is
// reported.
//
// Library: kcc_driver.

namespace kcc {

int runCompiler(int argc, char** argv);

}  // namespace kcc
