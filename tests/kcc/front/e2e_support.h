#pragma once
// Helpers for the end-to-end tests of kcc's front end.
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/testsupport.h"

namespace front {

// Runs kcc with the arguments in the directory.
testsupport::RunResult kcc(const testsupport::TempDir& dir, const std::vector<std::string>& args,
                           testsupport::RunOptions options = {});

// Runs the compile-mode token dump (kcc_tokens) the same way.
testsupport::RunResult tokens(const testsupport::TempDir& dir, const std::vector<std::string>& args);

// Preprocesses `source` (written as t.c) with -fp and the extra arguments;
// returns the output file with CR LF turned back into LF. Fails the test when
// kcc does not exit with `status`.
std::string preprocess(const testsupport::TempDir& dir, const std::string& source,
                       const std::vector<std::string>& extra = {}, int status = 128);

// The text with each LF turned into CR LF.
std::string crlf(std::string_view text);

// The Shift-JIS form of a message line as kcc prints it.
std::string message(std::string_view utf8);

}  // namespace front
